import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { decodeBody, delta, FakeHost, sse, type ScriptedExchange } from '../client/fake-host';
import { COMPOSITE_SUFFIX, PRESERVATION_SUFFIX } from '../kivoapi/image-edit';
import { whenHydrated } from '../utils/test-page';
import { useAccessStore } from './access';
import { useChatStore } from './chat';
import { configureChatEffects } from './chat-effects';
import { createMessage, type MessageRecord, type SessionRecord } from './chat-records';
import { retryMessage } from './chat-send';
import { useAppConfig } from './config';

const GENERATED = 'data:image/png;base64,R0VO';
const EDITED = 'data:image/png;base64,RURJVA==';
const PREVIOUS = 'data:image/png;base64,UFJFVg==';

const DOCUMENT = { fileId: 'f1', filename: 'report.pdf', mimeType: 'application/pdf', bytes: 9 };

let host: FakeHost;
let generationAnswer: ScriptedExchange;

const current = (): SessionRecord => useChatStore.getState().currentSession();

function generationCalls() {
  return host.calls
    .filter((call) => call.url.endsWith('/images/generations'))
    .map((call) => decodeBody(call) as Record<string, unknown>);
}
function chatCalls() {
  return host.calls.filter((call) => call.url.endsWith('/chat/completions'));
}
function editCalls() {
  return host.invocations.filter((i) => i.command === 'edit_image').map((i) => i.args);
}

function withMessages(...messages: MessageRecord[]) {
  useChatStore.getState().updateTargetSession(current(), (s) => {
    s.messages = messages;
  });
}

function file(name: string, text = 'bytes', type = 'image/png') {
  return new File([text], name, { type });
}

beforeEach(async () => {
  await whenHydrated(useChatStore);
  generationAnswer = {
    chunks: [JSON.stringify({ data: [{ b64_json: 'R0VO', revised_prompt: 'r' }] })],
  };
  host = new FakeHost((args) =>
    args.url.endsWith('/images/generations')
      ? generationAnswer
      : { chunks: sse(delta({ content: 'chat answer' }), '[DONE]') },
  ).install();
  host.commands.edit_image = () => ({ images: [EDITED], revised_prompts: ['x'] });
  configureChatEffects({ summarizeSession: vi.fn() });
  useAccessStore.setState({ kivoapiToken: 'tok' });
  useAppConfig.setState({ imageModels: [] });
  useChatStore.getState().newSession();
  current().mask.modelConfig.model = 'claude-haiku-5-5';
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

type Route = 'generate' | 'edit' | 'chat';
interface RouteCase {
  name: string;
  text: string;
  documents?: boolean;
  files?: File[];
  shown?: string[];
  force?: boolean;
  mcp?: boolean;
  previous?: string;
  sessionModel?: string;
  route: Route;
  prompt?: string;
}

const ROUTES: RouteCase[] = [
  {
    name: 'the /image command in any case',
    text: '/IMAGE   a red fox',
    route: 'generate',
    prompt: 'a red fox',
  },
  { name: '/image alone with a chat model', text: '/image', route: 'chat' },
  {
    name: '/image alone with an image model',
    text: '/image',
    sessionModel: 'gpt-image-1',
    route: 'generate',
    prompt: '/image',
  },
  {
    name: '/image with pending edit files',
    text: '/image  add a hat ',
    files: [file('a.png')],
    shown: [PREVIOUS],
    route: 'edit',
    prompt: 'add a hat',
  },
  { name: 'a create intent', text: 'vẽ một con mèo', route: 'generate', prompt: 'vẽ một con mèo' },
  { name: 'ordinary words', text: 'hello there', route: 'chat' },
  {
    name: 'pictures with documents go to the chat model',
    text: 'Please read these',
    files: [file('a.png')],
    shown: [PREVIOUS],
    force: true,
    documents: true,
    route: 'chat',
  },
  {
    name: 'the /image command with documents still generates',
    text: '/image a boat',
    documents: true,
    route: 'generate',
    prompt: 'a boat',
  },
  { name: 'image mode forces generation', text: 'hello there', force: true, route: 'generate' },
  {
    name: 'a create intent with an edit file pending edits',
    text: 'make a logo',
    files: [file('a.png')],
    shown: [PREVIOUS],
    route: 'edit',
    prompt: 'make a logo',
  },
  {
    name: 'an edit of the previous picture',
    text: 'làm mờ nền',
    previous: PREVIOUS,
    route: 'edit',
    prompt: 'làm mờ nền',
  },
  {
    name: 'a previous picture at a web address cannot be edited',
    text: 'làm mờ nền',
    previous: 'https://img.test/a.png',
    route: 'chat',
  },
  { name: 'a question about the picture', text: 'đây là gì', previous: PREVIOUS, route: 'chat' },
  { name: 'a tool answer is never an image request', text: '/image fox', mcp: true, route: 'chat' },
  {
    name: 'a session on an image model',
    text: 'hello',
    sessionModel: 'dall-e-3',
    route: 'generate',
  },
  {
    name: 'blank text with pictures is a chat message',
    text: '  ',
    files: [file('a.png')],
    shown: [PREVIOUS],
    route: 'chat',
  },
];

describe('routing a message', () => {
  it.each(ROUTES)('$name', async (c) => {
    if (c.sessionModel) current().mask.modelConfig.model = c.sessionModel;
    if (c.previous) {
      withMessages(
        createMessage({ role: 'user', content: 'draw' }),
        createMessage({
          role: 'assistant',
          content: [
            { type: 'image_url', image_url: { url: 'data:image/png;base64,T0xE' } },
            { type: 'image_url', image_url: { url: c.previous } },
          ],
        }),
      );
    }
    const documents = c.documents ? [DOCUMENT] : [];
    await useChatStore
      .getState()
      .onUserInput(c.text, c.shown ?? [], c.mcp, documents, c.files, c.force);
    await vi.waitFor(() => expect(current().messages.at(-1)?.streaming).toBe(false));

    const route: Route =
      generationCalls().length > 0 ? 'generate' : editCalls().length > 0 ? 'edit' : 'chat';
    expect(route).toBe(c.route);
    if (route === 'chat') {
      expect(chatCalls()).toHaveLength(1);
      return;
    }
    const prompt = c.prompt ?? c.text;
    if (route === 'generate') {
      expect(generationCalls()[0].prompt).toBe(prompt);
      expect(current().messages.at(-1)!.content).toEqual([
        { type: 'image_url', image_url: { url: GENERATED } },
      ]);
    } else {
      expect(String(editCalls()[0].prompt).startsWith(prompt.trim())).toBe(true);
      expect(current().messages.at(-1)!.content).toEqual([
        { type: 'image_url', image_url: { url: EDITED } },
      ]);
    }
    expect(current().messages.at(-2)!.role).toBe('user');
  });
});

describe('editing the previous picture', () => {
  it('sends its bytes as image.png and shows it in the user message', async () => {
    withMessages(
      createMessage({
        role: 'assistant',
        content: [{ type: 'image_url', image_url: { url: PREVIOUS } }],
      }),
    );
    await useChatStore.getState().onUserInput('xoá nền đi');
    const [args] = editCalls();
    expect(args).toMatchObject({
      filenames: ['image.png'],
      mimeTypes: ['image/png'],
      dataBase64s: ['UFJFVg=='],
      authorization: 'Bearer tok',
      size: 'auto',
      quality: 'low',
      format: 'png',
      n: 1,
      model: 'gpt-image-2.5-flare',
      prompt: 'xoá nền đi' + PRESERVATION_SUFFIX,
    });
    expect(current().messages.at(-2)!.content).toEqual([
      { type: 'image_url', image_url: { url: PREVIOUS } },
      { type: 'text', text: 'xoá nền đi' },
    ]);
  });

  it('asks two attached pictures to be combined with the composite rules', async () => {
    await useChatStore
      .getState()
      .onUserInput('ghép hai ảnh này', [PREVIOUS, PREVIOUS], false, [], [file(''), file('')]);
    expect(editCalls()[0]).toMatchObject({
      filenames: ['image1.png', 'image2.png'],
      prompt: 'ghép hai ảnh này' + COMPOSITE_SUFFIX,
    });
  });
});

describe('image models', () => {
  it('uses the preferred listed model, and clamps the count', async () => {
    useAppConfig.setState({
      imageModels: [
        { name: 'flux-pro', available: false, sorted: 1 },
        { name: 'imagen-4', available: true, sorted: 2 },
      ],
    });
    current().mask.modelConfig.imageCount = 40;
    await useChatStore.getState().onUserInput('/image a boat');
    expect(generationCalls()[0]).toMatchObject({ model: 'imagen-4', n: 10, output_format: 'png' });
    expect(current().messages.at(-1)!.model).toBe('imagen-4');
  });
});

describe('failures', () => {
  it.each([
    [
      'a refused balance',
      { status: 402, chunks: ['{"error":{"message":"Insufficient balance for 1 image(s)"}}'] },
      'Tạo ảnh thất bại: Insufficient balance for 1 image(s)',
      { kind: 'service', status: 402, message: 'Insufficient balance for 1 image(s)' },
    ],
    [
      'a server error without a body',
      { status: 500, chunks: [] },
      'Tạo ảnh thất bại: HTTP 500',
      { kind: 'service', status: 500, message: 'HTTP 500' },
    ],
    [
      'a refused token',
      { status: 401, chunks: ['{"message":"bad token"}'] },
      'Tạo ảnh thất bại: bad token',
      { kind: 'refused', status: 401 },
    ],
  ])('%s leaves an error reply and keeps the prompt', async (_name, exchange, text, failure) => {
    generationAnswer = exchange;
    await useChatStore.getState().onUserInput('/image a boat');
    const [user, reply] = current().messages.slice(-2);
    expect(user).toMatchObject({ role: 'user', content: 'a boat' });
    expect(reply).toMatchObject({ isError: true, streaming: false, thinking: false, failure });
    expect(reply.content).toBe(
      '```json\n' + JSON.stringify({ error: true, message: text }, null, 2) + '\n```',
    );
  });

  it('turns an edit that returns nothing into an empty-answer error', async () => {
    host.commands.edit_image = () => ({ images: [], revised_prompts: [] });
    await useChatStore.getState().onUserInput('sửa ảnh', [], false, [], [file('a.png')]);
    expect(current().messages.at(-1)).toMatchObject({
      isError: true,
      failure: { kind: 'empty' },
    });
    expect(current().messages.at(-1)!.content).toContain('Không nhận được ảnh kết quả.');
  });

  it('shows the host error of an edit that could not be sent as an unreachable service', async () => {
    host.commands.edit_image = () => {
      throw new Error('khong gui duoc yeu cau sua anh: Could not connect');
    };
    await useChatStore.getState().onUserInput('sửa ảnh', [], false, [], [file('a.png')]);
    expect(current().messages.at(-1)!.failure).toMatchObject({ kind: 'unreachable' });
  });
});

describe('retrying an image exchange', () => {
  it('generates again even when the words alone ask for no picture', async () => {
    generationAnswer = { status: 500, chunks: [] };
    await useChatStore.getState().onUserInput('hello there', [], false, [], [], true);
    const failed = current().messages.at(-1)!;
    expect(failed.isError).toBe(true);
    generationAnswer = { chunks: [JSON.stringify({ data: [{ b64_json: 'R0VO' }] })] };
    await retryMessage(failed);
    expect(generationCalls()).toHaveLength(2);
    expect(chatCalls()).toHaveLength(0);
    expect(current().messages).toHaveLength(2);
    expect(current().messages.at(-1)!.content).toEqual([
      { type: 'image_url', image_url: { url: GENERATED } },
    ]);
  });

  it('edits the same picture again', async () => {
    host.commands.edit_image = () => {
      throw new Error('Sua anh that bai: busy');
    };
    await useChatStore.getState().onUserInput('sửa ảnh', [PREVIOUS], false, [], [file('a.png')]);
    host.commands.edit_image = () => ({ images: [EDITED], revised_prompts: [] });
    await retryMessage(current().messages.at(-1)!);
    expect(editCalls()).toHaveLength(2);
    expect(editCalls()[1]).toMatchObject({ dataBase64s: ['UFJFVg=='], filenames: ['image.png'] });
    expect(current().messages.at(-1)!.content).toEqual([
      { type: 'image_url', image_url: { url: EDITED } },
    ]);
  });
});
