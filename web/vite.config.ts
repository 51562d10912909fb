import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { notoSansFonts } from './build-plugins/noto-sans-fonts';

// Builds for every provider turn the single-service switch off with KIVO_SINGLE_SERVICE_MODE=OFF.
const singleServiceMode = !/^(0|off|false|no)$/i.test(process.env.KIVO_SINGLE_SERVICE_MODE ?? '');

// The host serves this build from its embedded store, so the output must be
// self-contained and use relative-free absolute paths under the app origin.
export default defineConfig({
  plugins: [react(), notoSansFonts()],
  base: '/',
  define: { __KIVO_SINGLE_SERVICE_MODE__: JSON.stringify(singleServiceMode) },
  publicDir: '../public',
  // The office worker loads each document writer on first use, which needs module chunks.
  worker: { format: 'es' },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'static',
    chunkSizeWarningLimit: 4096,
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['./src/test-setup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
