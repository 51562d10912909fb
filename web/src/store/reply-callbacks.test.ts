import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { whenHydrated } from '../utils/test-page';
import { useActivityStatus } from './activity-status';
import { useChatStore } from './chat';
import { configureChatEffects } from './chat-effects';
import { createMessage, type SessionRecord } from './chat-records';
import { replyCallbacks } from './chat-send';

const toasts: string[] = [];
const attach = vi.fn(async () => undefined);

function officeCall(args: object, content?: object) {
  return {
    id: 'call-1',
    type: 'function',
    function: { name: 'create_office_document', arguments: JSON.stringify(args) },
    ...(content && { content: JSON.stringify(content), isError: false }),
  };
}

let session: SessionRecord;

beforeEach(async () => {
  await whenHydrated(useChatStore);
  toasts.length = 0;
  attach.mockClear();
  configureChatEffects({
    showToast: (text) => toasts.push(text),
    attachFileToTopic: attach,
    summarizeSession: () => {},
  });
  useChatStore.getState().newSession();
  session = useChatStore.getState().currentSession();
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  useActivityStatus.getState().reset();
});

function callbacks() {
  const user = createMessage({ role: 'user', content: 'q' });
  const reply = createMessage({ role: 'assistant', content: '', streaming: true });
  useChatStore.getState().updateTargetSession(session, (s) => {
    s.messages = [user, reply];
  });
  return { reply, on: replyCallbacks(session, user, reply) };
}

describe('office tool callbacks', () => {
  it('shows the file being made and records the made file on the reply', () => {
    const { reply, on } = callbacks();
    on.onBeforeTool!(officeCall({ kind: 'code', filename: 'main.py' }));
    expect(useActivityStatus.getState()).toMatchObject({
      creatingFile: true,
      creatingFileName: 'main.py',
    });
    on.onAfterTool!(
      officeCall(
        { kind: 'code', filename: 'main.py' },
        { ok: true, file_id: 'of-1', filename: 'main.py', mime_type: 'text/x-python', bytes: 5 },
      ),
    );
    expect(useActivityStatus.getState().creatingFile).toBe(false);
    expect(reply.tools).toHaveLength(1);
    expect(reply.tools![0].content).toContain('of-1');
    expect(reply.officeFiles).toEqual([
      {
        filename: 'main.py',
        mimeType: 'text/x-python',
        bytes: 5,
        fileId: 'of-1',
        language: 'python',
        topicId: session.id,
      },
    ]);
    expect(attach).toHaveBeenCalledWith('of-1', session.id);
  });

  it.each([
    [
      'a failure',
      { ok: false, message: 'Khong tao duoc file DOCX: x' },
      ['Khong tao duoc file DOCX: x'],
    ],
    ['a skipped empty call', { ok: false, message: 'skip', empty: true }, []],
    ['a warning', { ok: true, warning: 'fonts missing' }, ['fonts missing']],
  ])('toasts %s as the tool asks', (_name, result, expected) => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const { on } = callbacks();
    on.onBeforeTool!(officeCall({ kind: 'docx', title: 'Report' }));
    expect(useActivityStatus.getState().creatingFileName).toBe('Report');
    on.onAfterTool!(officeCall({ kind: 'docx' }, result));
    expect(toasts).toEqual(expected);
  });
});

describe('activity status', () => {
  it('turns the search indicator off by itself after a minute', () => {
    vi.useFakeTimers();
    const { on } = callbacks();
    on.onStatus!({ phase: 'searching', query: 'weather' });
    expect(useActivityStatus.getState()).toMatchObject({ searching: true, searchQuery: 'weather' });
    vi.advanceTimersByTime(59999);
    expect(useActivityStatus.getState().searching).toBe(true);
    vi.advanceTimersByTime(1);
    expect(useActivityStatus.getState()).toMatchObject({
      searching: false,
      searchQuery: undefined,
    });
  });

  it('ends the search indicator on any other phase and resets when the reply finishes', () => {
    const { on } = callbacks();
    on.onStatus!({ phase: 'searching', query: 'q' });
    on.onStatus!({ phase: 'done', query: 'q' });
    expect(useActivityStatus.getState().searching).toBe(false);
    useActivityStatus.getState().setCreatingFile(true, 'x');
    on.onFinish('');
    expect(useActivityStatus.getState().creatingFile).toBe(false);
  });
});
