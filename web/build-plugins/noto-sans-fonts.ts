// Noto Sans travels with the page: the PDF writer draws Vietnamese text with it and the frame
// offers it to the interface. The fonts are not kept in the repository; each build copies them
// from the system's Noto package (Debian's fonts-noto-core) and cuts the subset variants with
// fontTools, caching the result under node_modules/.cache until the source fonts change.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Plugin } from 'vite';

const SOURCE_DIR = process.env.KIVO_NOTO_DIR ?? '/usr/share/fonts/truetype/noto';
// The fonts travel under the SIL Open Font License, whose text must go with them.
const LICENCE_FILE = process.env.KIVO_NOTO_LICENCE ?? '/usr/share/doc/fonts-noto-core/copyright';
const LICENCE_PATH = '/fonts/NotoSans-LICENSE.txt';
const FACES = ['NotoSans-Regular', 'NotoSans-Bold'] as const;

// What a document in English or Vietnamese draws: Latin with every extension and the
// precomposed Vietnamese letters, combining marks, Greek, Cyrillic, punctuation, currency,
// arrows, bullets and common symbols. Everything else falls back to the full files.
const SUBSET_UNICODES = [
  'U+0000-036F',
  'U+0370-03FF',
  'U+0400-04FF',
  'U+1E00-1EFF',
  'U+2000-206F',
  'U+20A0-20CF',
  'U+2100-214F',
  'U+2190-21FF',
  'U+2200-22FF',
  'U+25A0-25FF',
  'U+FEFF',
  'U+FFFD',
].join(',');

export const BASE64_MODULE = 'virtual:noto-sans-base64';
const RESOLVED_BASE64_MODULE = '\0' + BASE64_MODULE;
export const FONT_STYLESHEET_PATH = '/google-fonts/css2.css';

/** The served font files (and their licence) by URL path. */
export type FontFiles = Map<string, Buffer>;

function python(): string {
  // The distribution's interpreter carries python3-fonttools; a user's own may not.
  return existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
}

function cacheKey(source: string): string {
  const stat = statSync(source);
  return createHash('sha256')
    .update(`${source}:${stat.size}:${stat.mtimeMs}:${SUBSET_UNICODES}`)
    .digest('hex')
    .slice(0, 16);
}

function subsetOf(source: string, cacheDir: string): Buffer {
  const target = join(cacheDir, `${cacheKey(source)}.subset.ttf`);
  if (!existsSync(target)) {
    mkdirSync(cacheDir, { recursive: true });
    execFileSync(python(), [
      '-m',
      'fontTools.subset',
      source,
      `--unicodes=${SUBSET_UNICODES}`,
      '--no-hinting',
      '--layout-features=kern,liga,ccmp,mark,mkmk',
      `--output-file=${target}`,
    ]);
  }
  return readFileSync(target);
}

export function loadFontFiles(cacheDir: string): FontFiles {
  const files: FontFiles = new Map();
  for (const face of FACES) {
    const source = join(SOURCE_DIR, `${face}.ttf`);
    if (!existsSync(source)) {
      throw new Error(`${source} is missing: install the fonts-noto-core package`);
    }
    files.set(`/fonts/${face}.ttf`, readFileSync(source));
    files.set(`/fonts/${face}.subset.ttf`, subsetOf(source, cacheDir));
  }
  if (existsSync(LICENCE_FILE)) files.set(LICENCE_PATH, readFileSync(LICENCE_FILE));
  return files;
}

// Debian's package has the regular and bold faces only: the light and black weights the
// interface asks for use the nearest of them rather than a synthesised face.
export function fontStylesheet(): string {
  const face = (weight: number, file: string) =>
    `@font-face {\n  font-family: 'Noto Sans';\n  font-style: normal;\n  font-weight: ${weight};\n` +
    `  font-display: swap;\n  src: local('Noto Sans'), url(/fonts/${file}.ttf) format('truetype');\n}\n`;
  return [
    face(300, 'NotoSans-Regular'),
    face(400, 'NotoSans-Regular'),
    face(700, 'NotoSans-Bold'),
    face(900, 'NotoSans-Bold'),
  ].join('');
}

function base64Module(files: FontFiles): string {
  const text = (path: string) => JSON.stringify(files.get(path)!.toString('base64'));
  return (
    `export const NOTO_SANS_REGULAR = ${text('/fonts/NotoSans-Regular.subset.ttf')};\n` +
    `export const NOTO_SANS_BOLD = ${text('/fonts/NotoSans-Bold.subset.ttf')};\n`
  );
}

export function notoSansFonts(): Plugin {
  let files: FontFiles | undefined;
  const fonts = () => (files ??= loadFontFiles(resolve('node_modules/.cache/noto-sans')));
  return {
    name: 'kivo-noto-sans-fonts',
    resolveId(id) {
      return id === BASE64_MODULE ? RESOLVED_BASE64_MODULE : undefined;
    },
    load(id) {
      return id === RESOLVED_BASE64_MODULE ? base64Module(fonts()) : undefined;
    },
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const path = (request.url ?? '').split('?')[0];
        const font = fonts().get(path);
        if (font) {
          response.setHeader('Content-Type', path.endsWith('.txt') ? 'text/plain' : 'font/ttf');
          response.end(font);
        } else if (path === FONT_STYLESHEET_PATH) {
          response.setHeader('Content-Type', 'text/css');
          response.end(fontStylesheet());
        } else {
          next();
        }
      });
    },
    generateBundle() {
      for (const [path, source] of fonts()) {
        this.emitFile({ type: 'asset', fileName: path.slice(1), source });
      }
      this.emitFile({
        type: 'asset',
        fileName: FONT_STYLESHEET_PATH.slice(1),
        source: fontStylesheet(),
      });
    },
  };
}
