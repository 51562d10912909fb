// What persisting costs while an answer streams: a 20,000-character answer is streamed into a
// session, through the real engine and chat store, once with a store of one empty session and
// once with 200 sessions holding 10,000 messages. Run by hand:
//   cd web && npx vitest run --config ../bench/pipeline/vitest.config.mts
// It prints, side by side, the main-thread time spent in store changes, store writes and
// backups per second of streaming, their numbers, and the longest main-thread task seen.
import { afterAll, test } from "vitest";
import { delta, FakeHost, sse } from "../../web/src/client/fake-host";
import { useAccessStore } from "../../web/src/store/access";
import { writeBackup } from "../../web/src/store/backup";
import { useChatStore } from "../../web/src/store/chat";
import { configureChatEffects } from "../../web/src/store/chat-effects";
import {
  createEmptySession,
  createMessage,
  type SessionRecord,
} from "../../web/src/store/chat-records";
import { useAppConfig } from "../../web/src/store/config";
import {
  chatSessionRecords,
  keyValueStorage,
  persistedStoreStorage,
} from "../../web/src/store/storage";
import { BACKUP_MIRROR_KEY } from "../../web/src/constants";
import { whenHydrated } from "../../web/src/utils/test-page";

const ANSWER_LENGTH = 20000;
const PIECE = 20; // characters per streamed event
const EVENT_GAP_MS = 10; // the model's pace: 2,000 characters a second
const SENTENCE =
  "Trả lời mẫu với chữ tiếng Việt có dấu, English words, numbers 12345 and `code` spans. ";

function history(sessions: number, messagesEach: number): SessionRecord[] {
  const config = useAppConfig.getState().modelConfig;
  return Array.from({ length: sessions }, (_, s) => {
    const session = createEmptySession(config);
    session.topic = `Session ${s}`;
    session.messages = Array.from({ length: messagesEach }, (_, m) =>
      createMessage({
        role: m % 2 ? "assistant" : "user",
        content: SENTENCE.repeat(m % 2 ? 8 : 2),
      }),
    );
    return session;
  });
}

interface Figures {
  label: string;
  streamSeconds: number;
  writes: number;
  storeWrites: number;
  backups: number;
  publishMs: number;
  storageSyncMs: number;
  backupMs: number;
  longestTaskMs: number;
  storedBytes: number;
}

/** The longest stretch the event loop was held, sampled with zero-delay timers. */
function watchMainThread() {
  let longest = 0;
  let last = performance.now();
  let running = true;
  const tick = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (running) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  return () => {
    running = false;
    return longest;
  };
}

async function measure(
  label: string,
  sessions: SessionRecord[],
): Promise<Figures> {
  const store = useChatStore.getState();
  useChatStore.setState({ sessions, currentSessionIndex: 0 });
  await new Promise((r) => setTimeout(r, 500));

  // Store writes: the part of a held-back write that runs before its first wait (turning the
  // state into text) holds the page's thread.
  let storageSyncMs = 0;
  let storedBytes = 0;
  let storeWrites = 0;
  const flush = StoreFlush.original;
  persistedStoreStorage.flush = (name: string) => {
    const start = performance.now();
    const pending = flush.call(persistedStoreStorage, name);
    storageSyncMs += performance.now() - start;
    return pending;
  };
  // The chat store writes its changed records (its own key and its sessions') together.
  const setStoredTexts = KeyValueSetItems.original;
  keyValueStorage.setItems = (entries: [string, string][], removed: string[]) => {
    const chat = entries.filter(([key]) => key.startsWith("chat-marlo-store"));
    if (chat.length > 0) {
      storedBytes = Math.max(
        storedBytes,
        chat.reduce((sum, [, text]) => sum + text.length, 0),
      );
      storeWrites++;
    }
    return setStoredTexts.call(keyValueStorage, entries, removed);
  };
  // Backups: counted by their mirror copy, costed by timing one afterwards.
  let backups = 0;
  const setLocal = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key: string, value: string) {
    if (key === BACKUP_MIRROR_KEY) backups++;
    return setLocal.call(this, key, value);
  };

  let writes = 0;
  let publishMs = 0;
  const update = store.updateTargetSession;
  useChatStore.setState({
    updateTargetSession: (target, updater) => {
      const start = performance.now();
      update(target, updater);
      publishMs += performance.now() - start;
      writes++;
    },
  } as Partial<ReturnType<typeof useChatStore.getState>>);

  const pieces = Math.ceil(ANSWER_LENGTH / PIECE);
  const text = SENTENCE.repeat(
    Math.ceil(ANSWER_LENGTH / SENTENCE.length),
  ).slice(0, ANSWER_LENGTH);
  const host = new FakeHost(() => ({
    chunks: sse(
      ...Array.from({ length: pieces }, (_, i) =>
        delta({ content: text.slice(i * PIECE, (i + 1) * PIECE) }),
      ),
      "[DONE]",
    ),
    chunkDelayMs: EVENT_GAP_MS,
  })).install();

  const stopWatch = watchMainThread();
  const started = performance.now();
  await useChatStore.getState().onUserInput("Write a long answer");
  await new Promise<void>((resolve) => {
    const check = () => {
      const last = useChatStore.getState().currentSession().messages.at(-1);
      if (last && !last.streaming) resolve();
      else setTimeout(check, 20);
    };
    check();
  });
  const streamSeconds = (performance.now() - started) / 1000;
  const longestTaskMs = stopWatch();

  // The backup's own share, timed alone on the same sessions as the schedule writes it: the
  // streaming session changed since the last backup, the others not.
  const backupRuns = 5;
  const backupStart = performance.now();
  for (let i = 0; i < backupRuns; i++) {
    const { sessions } = useChatStore.getState();
    chatSessionRecords.noteChanged(sessions[0]);
    void writeBackup(sessions);
  }
  const backupMs = ((performance.now() - backupStart) / backupRuns) * backups;

  useChatStore.setState({ updateTargetSession: update } as Partial<
    ReturnType<typeof useChatStore.getState>
  >);
  keyValueStorage.setItems = setStoredTexts;
  persistedStoreStorage.flush = flush;
  Storage.prototype.setItem = setLocal;
  FakeHost.uninstall();
  void host;
  return {
    label,
    streamSeconds,
    writes,
    storeWrites,
    backups,
    publishMs,
    storageSyncMs,
    backupMs,
    longestTaskMs,
    storedBytes,
  };
}

const KeyValueSetItems = { original: keyValueStorage.setItems };
const StoreFlush = { original: persistedStoreStorage.flush };
const results: Figures[] = [];

test("streaming into a small and a large store", async () => {
  console.log = () => {};
  console.warn = () => {};
  await whenHydrated(useChatStore);
  configureChatEffects({ summarizeSession: () => {} });
  useAccessStore.setState({ kivoapiToken: "bench" });

  results.push(await measure("1 session", history(1, 0)));
  results.push(
    await measure("200 sessions, 10,000 messages", history(200, 50)),
  );
});

afterAll(() => {
  const rows = results.map((r) => ({
    store: r.label,
    "stream s": r.streamSeconds.toFixed(1),
    changes: r.writes,
    "changes/s": (r.writes / r.streamSeconds).toFixed(1),
    "store writes": r.storeWrites,
    backups: r.backups,
    "publish ms/s": (r.publishMs / r.streamSeconds).toFixed(0),
    "storage sync ms/s": (r.storageSyncMs / r.streamSeconds).toFixed(0),
    "backup ms/s (est.)": (r.backupMs / r.streamSeconds).toFixed(0),
    "longest task ms": r.longestTaskMs.toFixed(0),
    "largest write MB": (r.storedBytes / 1e6).toFixed(2),
  }));
  process.stdout.write(JSON.stringify(rows, null, 2) + "\n");
  if (results.length === 2) {
    const ratio =
      results[1].publishMs /
      results[1].streamSeconds /
      (results[0].publishMs / results[0].streamSeconds);
    process.stdout.write(
      `publish time per second, large / small: ${ratio.toFixed(1)}x\n`,
    );
  }
});
