// Runs the pipeline benchmark with the page's test environment (jsdom, IndexedDB in memory).
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('../../web', import.meta.url));
const here = fileURLToPath(new URL('.', import.meta.url));

// A plain object: vitest is installed under web/, which this file is not.
export default {
  root: web,
  // The default build's value; the page reads it as a compile-time constant.
  define: { __KIVO_SINGLE_SERVICE_MODE__: 'true' },
  test: {
    environment: 'jsdom',
    setupFiles: [`${web}/src/test-setup.ts`],
    include: [`${here}*.bench-run.ts`],
    testTimeout: 600000,
    hookTimeout: 600000,
  },
};
