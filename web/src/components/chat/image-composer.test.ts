import { describe, expect, it } from 'vitest';
import { createEmptySession, createMessage, type SessionRecord } from '../../store/chat-records';
import { defaultModelConfig } from '../../store/model-config';
import { imageModeAfterTyping, pictureBeingEdited, sendsImageRequest } from './image-composer';

const DATA_PICTURE = 'data:image/png;base64,QUJD';

function sessionWithPicture(url?: string): SessionRecord {
  const session = createEmptySession(defaultModelConfig());
  if (url) {
    session.messages = [
      createMessage({ role: 'assistant', content: [{ type: 'image_url', image_url: { url } }] }),
      createMessage({ role: 'assistant', content: 'a later text answer' }),
    ];
  }
  return session;
}

describe('image mode while typing', () => {
  it.each([
    [false, 'vẽ một con mèo', false, true],
    [false, 'hello', false, false],
    [true, 'hello', false, true],
    [true, '   ', false, false],
    [false, 'vẽ một con mèo', true, false],
    [true, '', true, true],
  ])('on=%s, typing %j, edit files %s -> %s', (on, text, pending, expected) => {
    expect(imageModeAfterTyping(on, text, pending)).toBe(expected);
  });
});

describe('the editing badge', () => {
  it.each([
    ['an edit of a kept picture', DATA_PICTURE, 'làm mờ nền', false, DATA_PICTURE],
    ['a picture at a web address', 'https://x.test/a.png', 'làm mờ nền', false, undefined],
    ['no picture', undefined, 'làm mờ nền', false, undefined],
    ['words that are no edit', DATA_PICTURE, 'cảm ơn', false, undefined],
    ['edit files pending', DATA_PICTURE, 'làm mờ nền', true, undefined],
    ['a blank draft', DATA_PICTURE, '  ', false, undefined],
  ])('%s', (_name, picture, draft, pending, expected) => {
    expect(pictureBeingEdited(sessionWithPicture(picture), draft, pending)).toBe(expected);
  });
});

describe('sending as an image request', () => {
  it.each([
    ['image mode', undefined, 'hello', true, false, true],
    ['a create intent', undefined, 'make a logo', false, false, true],
    ['ordinary words', undefined, 'hello', false, false, false],
    ['an edit of the previous picture', DATA_PICTURE, 'xoá nền đi', false, false, true],
    ['attached pictures', undefined, 'what is this', false, true, true],
  ])('%s', (_name, picture, text, mode, pending, expected) => {
    expect(sendsImageRequest(sessionWithPicture(picture), text, mode, pending)).toBe(expected);
  });
});
