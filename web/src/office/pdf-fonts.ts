// The Unicode fonts of a PDF. Each comes from the first place that has it: the Base64 copy
// in the page code (its own chunk, loaded on first use), the served file, then, inside the
// desktop program, the font folders beside it. Bytes are kept once loaded.
import { isDesktopApp, readBinaryFile } from '../host';

export const REGULAR_FONT_PATH = '/fonts/NotoSans-Regular.ttf';
export const BOLD_FONT_PATH = '/fonts/NotoSans-Bold.ttf';
const HOST_FONT_FOLDERS = ['fonts/', 'out/fonts/', 'public/fonts/'];

export interface PdfFontBytes {
  regular?: Uint8Array;
  bold?: Uint8Array;
}

const loaded = new Map<string, Uint8Array>();

function decodeBase64(text: string): Uint8Array {
  const withNative = Uint8Array as unknown as { fromBase64?: (text: string) => Uint8Array };
  if (withNative.fromBase64) return withNative.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function fromPageCode(path: string): Promise<Uint8Array | undefined> {
  const isRegular = path.includes('Regular');
  if (!isRegular && !path.includes('Bold')) return undefined;
  const copies = await import('virtual:noto-sans-base64');
  return decodeBase64(isRegular ? copies.NOTO_SANS_REGULAR : copies.NOTO_SANS_BOLD);
}

async function fromServedFile(path: string): Promise<Uint8Array | undefined> {
  const response = await fetch(path);
  return response.ok ? new Uint8Array(await response.arrayBuffer()) : undefined;
}

async function fromHostFolders(path: string): Promise<Uint8Array | undefined> {
  if (!isDesktopApp()) return undefined;
  const name = path.slice(path.lastIndexOf('/') + 1);
  for (const folder of HOST_FONT_FOLDERS) {
    try {
      return await readBinaryFile(folder + name);
    } catch {
      // Not in this folder; try the next.
    }
  }
  return undefined;
}

export async function loadFontFile(path: string): Promise<Uint8Array | undefined> {
  const cached = loaded.get(path);
  if (cached) return cached;
  for (const source of [fromPageCode, fromServedFile, fromHostFolders]) {
    try {
      const bytes = await source(path);
      if (bytes?.length) {
        loaded.set(path, bytes);
        return bytes;
      }
    } catch {
      // The next source may still have it.
    }
  }
  return undefined;
}

export async function loadPdfFonts(): Promise<PdfFontBytes> {
  const [regular, bold] = await Promise.all([
    loadFontFile(REGULAR_FONT_PATH),
    loadFontFile(BOLD_FONT_PATH),
  ]);
  return { regular, bold };
}
