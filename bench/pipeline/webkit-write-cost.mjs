// The cost of one chat-store publish in the real web view: the same JSON work and the same
// writes that a publish makes (store envelope, the storage's envelope check, the backup copy
// of every session, IndexedDB puts, localStorage mirrors), on a history of 200 sessions with
// 10,000 messages. Run by hand after a build:  node bench/pipeline/webkit-write-cost.mjs
import { startEnvironment } from '../../e2e/harness.mjs';

const ONE_PUBLISH = `
  const [sessionCount, messagesEach, rounds] = arguments;
  const sentence = 'Trả lời mẫu với chữ tiếng Việt có dấu, English words, numbers 12345 and \`code\` spans. ';
  const sessions = Array.from({ length: sessionCount }, (_, s) => ({
    id: 'session' + s, topic: 'Session ' + s, memoryPrompt: '', lastUpdate: Date.now(),
    lastSummarizeIndex: 0, stat: { tokenCount: 0, wordCount: 0, charCount: 0 },
    mask: { id: 'mask' + s, name: 'x', context: [], modelConfig: { model: 'claude-haiku-5-5' } },
    messages: Array.from({ length: messagesEach }, (_, m) => ({
      id: 'm' + s + '-' + m, date: new Date().toLocaleString(), role: m % 2 ? 'assistant' : 'user',
      content: sentence.repeat(m % 2 ? 8 : 2),
    })),
  }));
  const state = { sessions, currentSessionIndex: 0, lastInput: '', _hasHydrated: true };
  const open = (name, store) => new Promise((resolve, reject) => {
    const request = indexedDB.open(name);
    request.onupgradeneeded = () => request.result.createObjectStore(store);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const put = (db, store, key, value) => new Promise((resolve, reject) => {
    const tx = db.transaction(store, 'readwrite');
    tx.objectStore(store).put(value, key);
    tx.oncomplete = resolve;
    tx.onerror = () => reject(tx.error);
  });
  (async () => {
    const db = await open('bench-keyval', 'keyval');
    const backupDb = await open('bench-backup', 'backups');
    const times = { storeJson: [], envelopeCheck: [], backupJson: [], mainThread: [], idbPut: [], mirrors: [] };
    let mirrorError = null;
    let bytes = 0;
    for (let round = 0; round < rounds; round++) {
      sessions[0].topic += 'x';
      let t = performance.now();
      const text = JSON.stringify({ state, version: 3.4 });
      bytes = text.length;
      times.storeJson.push(performance.now() - t);
      t = performance.now();
      JSON.parse(text);
      times.envelopeCheck.push(performance.now() - t);
      t = performance.now();
      const copies = sessions.map((s) => JSON.parse(JSON.stringify(s)));
      const backup = JSON.stringify({ savedAt: Date.now(), sessions: copies });
      times.backupJson.push(performance.now() - t);
      t = performance.now();
      await Promise.all([put(db, 'keyval', 'chat', text), put(backupDb, 'backups', 'backup', backup)]);
      times.idbPut.push(performance.now() - t);
      t = performance.now();
      try {
        localStorage.setItem('bench-chat', text);
        localStorage.setItem('bench-backup', backup);
      } catch (error) {
        mirrorError = String(error);
      }
      times.mirrors.push(performance.now() - t);
      times.mainThread.push(
        times.storeJson.at(-1) + times.envelopeCheck.at(-1) + times.backupJson.at(-1) + times.mirrors.at(-1),
      );
    }
    localStorage.removeItem('bench-chat');
    localStorage.removeItem('bench-backup');
    const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
    const result = { megabytes: (bytes / 1e6).toFixed(2), mirrorError };
    for (const [name, list] of Object.entries(times)) result[name + 'Ms'] = median(list).toFixed(1);
    done(result);
  })().catch((error) => done({ error: String(error) }));
`;

const environment = await startEnvironment();
try {
  const app = await environment.launch();
  await app.cmd('POST', '/timeouts', { script: 600000 });
  for (const [sessions, each] of [
    [1, 0],
    [200, 50],
  ]) {
    const figures = await app.executeAsync(ONE_PUBLISH, sessions, each, 7);
    console.log(`${sessions} sessions × ${each} messages:`, JSON.stringify(figures));
  }
  await app.close();
} finally {
  await environment.stop();
}
