// Builds documents away from the page's main thread: a 40-page PDF or a workbook of thousands
// of rows takes seconds, which on the main thread would freeze the window.
import { buildDocument, type DocumentRequest } from './build-document';

interface Job {
  id: number;
  request: DocumentRequest;
}

self.onmessage = async (event: MessageEvent<Job>) => {
  const { id, request } = event.data;
  try {
    const file = await buildDocument(request);
    self.postMessage({ id, file }, { transfer: [file.bytes.buffer] });
  } catch (error) {
    self.postMessage({ id, error: error instanceof Error ? error.message : String(error) });
  }
};
