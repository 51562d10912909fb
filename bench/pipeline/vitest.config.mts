// Runs the pipeline benchmark with the page's test environment (jsdom, IndexedDB in memory).
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('../../web', import.meta.url));
const here = fileURLToPath(new URL('.', import.meta.url));

// A plain object: vitest is installed under web/, which this file is not.
export default {
  root: web,
  test: {
    environment: 'jsdom',
    setupFiles: [`${web}/src/test-setup.ts`],
    include: [`${here}*.bench-run.ts`],
    testTimeout: 600000,
    hookTimeout: 600000,
  },
};
