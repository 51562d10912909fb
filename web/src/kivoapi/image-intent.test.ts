import { describe, expect, it } from 'vitest';
import { detectImageIntent, foldForIntent, isBlendRequest } from './image-intent';

type Case = [text: string, hasImages: boolean, hasPrevious: boolean, expected: string | undefined];

// [text, pictures attached, a previous picture to edit, intent]
const CASES: Case[] = [
  // Creating, Vietnamese and English
  ['vẽ một con mèo', false, false, 'create'],
  ['ve mot con meo', false, false, 'create'],
  ['VẼ MỘT CON MÈO', false, false, 'create'],
  ['Tạo poster Tết', false, false, 'create'],
  ['make a logo', false, false, 'create'],
  ['Design an icon for my app', false, false, 'create'],
  ['tạo một bức tranh phong cảnh', false, false, 'create'],
  ['draw me a dragon', false, false, 'create'],
  ['cho tôi tạo một thứ gì đó', false, false, 'create'],
  ['hãy vẽ', false, false, 'create'],
  ['vẽ theo phong cách Van Gogh', false, false, 'create'],
  ['một infographic về nước', false, false, 'create'],
  ['wallpaper', false, false, 'create'],
  // Not creating
  ['giải thích bức ảnh này', false, false, undefined],
  ['please explain this diagram', false, false, undefined],
  ['translate: draw a cat', false, false, undefined],
  ['đây là gì, vẽ hộ mình', false, false, undefined],
  ['tạo', false, false, undefined],
  ['cat', false, false, undefined],
  ['', false, false, undefined],
  ['hello there', false, false, undefined],
  ['viết code vẽ biểu đồ', false, false, undefined],
  ['drawer', false, false, undefined],
  ['redraw nothing', false, false, undefined],
  ['tạo ảnh to', false, false, undefined],
  // An edit needs a picture: without one these are plain chat
  ['làm mờ nền', false, false, undefined],
  // Editing the previous picture
  ['làm mờ nền', false, true, 'edit'],
  ['lam mo nen', false, true, 'edit'],
  ['xoá nền đi', false, true, 'edit'],
  ['đổi nền sang màu xanh', false, true, 'edit'],
  ['change the background to blue', false, true, 'edit'],
  ['làm sáng hơn một chút', false, true, 'edit'],
  ['nét hơn', false, true, 'edit'],
  ['thay toàn bộ', false, true, 'edit'],
  ['tăng độ phân giải', false, true, 'edit'],
  ['viết lại chữ trong ảnh', false, true, 'edit'],
  ['giữ nguyên khung', false, true, 'edit'],
  ['tạo ảnh mới to', false, true, 'edit'],
  ['đây là gì', false, true, undefined],
  ['giải thích màu nền', false, true, undefined],
  ['ocr ảnh này', false, true, undefined],
  ['hello', false, true, undefined],
  ['vẽ một con mèo', false, true, undefined],
  ['', false, true, undefined],
  // Attached pictures: any text is an edit, except one that only asks for a bigger picture
  ['ghép hai ảnh này', true, false, 'edit'],
  ['what is this', true, false, 'edit'],
  ['', true, false, 'edit'],
  ['tạo ảnh to', true, false, undefined],
  ['tạo ảnh to và làm mờ nền', true, false, 'edit'],
];

describe('detectImageIntent', () => {
  it.each(CASES)(
    '%j (attached %s, previous %s) is %s',
    (text, hasImages, hasPrevious, expected) => {
      expect(detectImageIntent(text, hasImages, hasPrevious)).toBe(expected);
    },
  );
});

describe('foldForIntent', () => {
  it('removes Vietnamese marks and đ in both cases', () => {
    expect(foldForIntent('Đổi ĐỘ PHÂN GIẢI của ảnh bìa')).toBe('doi do phan giai cua anh bia');
  });
});

describe('isBlendRequest', () => {
  it.each([
    ['ghép hai ảnh này', true],
    ['Kết   hợp hai ảnh', true],
    ['merge these', true],
    ['blending modes', true],
    ['đổi nền sang màu xanh', false],
    ['   ', false],
    ['remerge', false],
  ])('%j is %s', (text, expected) => {
    expect(isBlendRequest(text)).toBe(expected);
  });
});
