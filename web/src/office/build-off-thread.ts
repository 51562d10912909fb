// Runs the writers in a worker of their own, started on first use; where no worker can run
// (or it fails to start) the same writers run on the page's thread.
import { buildDocument, type DocumentRequest } from './build-document';
import type { BuiltFile } from './built-file';

interface Answer {
  id: number;
  file?: BuiltFile;
  error?: string;
}

interface Pending {
  request: DocumentRequest;
  resolve(file: BuiltFile): void;
  reject(error: Error): void;
}

let worker: Worker | undefined;
let workerBroken = typeof Worker === 'undefined';
let nextId = 0;
const pending = new Map<number, Pending>();

function buildHere(job: Pending): void {
  buildDocument(job.request).then(job.resolve, job.reject);
}

// A worker that cannot load its script fails every job it holds; they are built here instead.
function giveUpOnWorker(error: unknown): void {
  console.warn('[KivoAPI] office worker unavailable, building on the page', error);
  workerBroken = true;
  worker?.terminate();
  worker = undefined;
  const jobs = [...pending.values()];
  pending.clear();
  jobs.forEach(buildHere);
}

function startWorker(): Worker | undefined {
  if (worker || workerBroken) return worker;
  try {
    worker = new Worker(new URL('./office-worker.ts', import.meta.url), { type: 'module' });
  } catch (error) {
    giveUpOnWorker(error);
    return undefined;
  }
  worker.onmessage = (event: MessageEvent<Answer>) => {
    const job = pending.get(event.data.id);
    if (!job) return;
    pending.delete(event.data.id);
    if (event.data.file) job.resolve(event.data.file);
    else job.reject(new Error(event.data.error ?? 'khong ro nguyen nhan'));
  };
  worker.onerror = (event) => {
    event.preventDefault();
    giveUpOnWorker(event.message);
  };
  return worker;
}

export function buildDocumentOffThread(request: DocumentRequest): Promise<BuiltFile> {
  return new Promise((resolve, reject) => {
    const job = { request, resolve, reject };
    const target = startWorker();
    if (!target) {
      buildHere(job);
      return;
    }
    const id = ++nextId;
    pending.set(id, job);
    target.postMessage({ id, request });
  });
}
