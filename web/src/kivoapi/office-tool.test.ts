import JSZip from 'jszip';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { getKeyval, resetStorage } from '../utils/test-page';
import { dataUrlBytes } from './data-url';
import { codeFileName, codeFileTypeByLanguage } from './office-code-file';
import { officeSizeText, officeTypeLabel } from './office-labels';
import { failureText } from './office-results';
import { runOfficeTool } from './office-tool';

async function run(args: Record<string, unknown>) {
  const result = await runOfficeTool(args);
  return { ...result, answer: JSON.parse(result.content) };
}

const NOTHING =
  'Khong tao file vi thieu noi dung. Hay tra loi nguoi dung bang van ban neu ho chi muon doc noi dung file da co.';

describe('office tool', () => {
  beforeEach(resetStorage);
  afterEach(() => {
    vi.restoreAllMocks();
    vi.doUnmock('../office/build-document');
    vi.doUnmock('../office/pdf-fonts');
    vi.resetModules();
  });

  it.each([
    [
      'docx with a paragraph of two blanks',
      { kind: 'docx', blocks: [{ type: 'paragraph', text: '  ' }] },
    ],
    ['docx without blocks', { kind: 'docx', title: 'Báo cáo' }],
    ['pdf with empty rows only', { kind: 'pdf', blocks: [{ type: 'table', rows: [] }, 'text'] }],
    ['code with blank content', { kind: 'code', filename: 'a.py', content: ' \n ' }],
    ['code whose text is not a string', { kind: 'code', text: 42 }],
    ['xlsx whose sheets have no rows', { kind: 'xlsx', sheets: [{ name: 'A', rows: [] }] }],
    [
      'pptx whose slides are blank',
      { kind: 'pptx', slides: [{ title: ' ', bullets: [], notes: '' }] },
    ],
  ])('builds nothing for %s', async (_name, args) => {
    const { answer, artifact } = await run(args);
    expect(answer).toMatchObject({ ok: false, empty: true, kind: args.kind, message: NOTHING });
    expect(answer.error).toMatch(/^Khong co noi dung de tao file\./);
    expect(artifact).toBeUndefined();
  });

  it.each([
    [
      'no kind with a title',
      { title: 'Kế hoạch: Q1', blocks: [{ type: 'callout', text: 'x' }] },
      'Kế hoạch Q1.docx',
      'Word',
    ],
    ['no kind, no title', { blocks: [{ text: 'x' }] }, 'KivoAPI Document.docx', 'Word'],
    [
      'an unknown kind',
      { kind: 'doc', title: 'Ghi chú', blocks: [{ text: 'x' }] },
      'Ghi chú.pptx',
      'PowerPoint',
    ],
    [
      'xlsx',
      { kind: 'xlsx', sheets: [{ name: 'S', rows: [['a']] }] },
      'KivoAPI Spreadsheet.xlsx',
      'Excel',
    ],
    [
      'pptx',
      { kind: 'pptx', slides: [{ title: 'Một' }] },
      'KivoAPI Presentation.pptx',
      'PowerPoint',
    ],
    ['pdf', { kind: 'pdf', title: 'Tài liệu', blocks: [{ text: 'x' }] }, 'Tài liệu.pdf', 'PDF'],
  ])('infers the file from %s', async (_name, args, filename, label) => {
    const { answer, artifact } = await run(args);
    expect(answer).toMatchObject({ ok: true, filename, message: `Da tao file "${filename}".` });
    expect(answer.warning).toBeUndefined();
    expect(officeTypeLabel(answer.mime_type)).toBe(label);
    expect(artifact!.size).toBe(answer.bytes);
    expect(dataUrlBytes(artifact!.dataUrl)).toHaveLength(answer.bytes);
    expect(await getKeyval(`kivoapi-office-file:${answer.file_id}`)).toEqual(artifact);
  });

  it('makes a one-slide presentation named after the title for an unknown kind', async () => {
    const { artifact } = await run({ kind: 'doc', title: 'Ghi chú', blocks: [{ text: 'x' }] });
    const zip = await JSZip.loadAsync(dataUrlBytes(artifact!.dataUrl));
    const slides = Object.keys(zip.files).filter((n) => /^ppt\/slides\/slide\d+\.xml$/.test(n));
    expect(slides).toEqual(['ppt/slides/slide1.xml']);
    expect(await zip.file('ppt/slides/slide1.xml')!.async('string')).toContain('Ghi chú');
  });

  it('writes a code file in UTF-8 with its preview, cut after 20,000 characters', async () => {
    const small = await run({ kind: 'code', filename: 'chào.py', content: 'print("Xin chào")\n' });
    expect(small.answer).toMatchObject({
      filename: 'chào.py',
      mime_type: 'text/x-python',
      bytes: 19,
    });
    expect(new TextDecoder().decode(dataUrlBytes(small.artifact!.dataUrl))).toBe(
      'print("Xin chào")\n',
    );
    expect(small.artifact!.previewText).toBe('print("Xin chào")\n');

    const long = await run({ kind: 'code', title: 'big.txt', text: 'x'.repeat(20005) });
    expect(long.answer.filename).toBe('big.txt');
    expect(long.artifact!.previewText).toBe(
      'x'.repeat(20000) + '\n\n… (còn 5 ký tự, xem file tải về)',
    );
  });

  it('reports a writer failure with its text and a hint', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.doMock('../office/build-document', () => ({
      buildDocument: () => Promise.reject(new Error('boom')),
    }));
    const { runOfficeTool: isolated } = await import('./office-tool');
    const answer = JSON.parse(
      (await isolated({ kind: 'xlsx', sheets: [{ rows: [['a']] }] })).content,
    );
    expect(answer).toEqual({
      ok: false,
      kind: 'xlsx',
      error: 'Khong tao duoc file XLSX: boom',
      message: 'Khong tao duoc file XLSX: boom',
      hint: 'Thu lai voi noi dung don gian hon (it block, text ngan, dung dang markdown thuoc ve).',
    });
    expect(error.mock.calls[0][0]).toBe('[KivoAPI] office tool failed');
  });

  it('still makes a PDF when no font can be loaded, and says so', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    vi.doMock('../office/pdf-fonts', () => ({ loadPdfFonts: async () => ({}) }));
    const { runOfficeTool: isolated } = await import('./office-tool');
    const result = await isolated({
      kind: 'pdf',
      title: 'Tiếng Việt',
      blocks: [{ text: 'Xin chào' }],
    });
    const answer = JSON.parse(result.content);
    expect(answer).toMatchObject({
      ok: true,
      filename: 'Tiếng Việt.pdf',
      warning: 'Font Unicode khong nap duoc → PDF co the mat dau tieng Viet.',
    });
    expect(new TextDecoder().decode(dataUrlBytes(result.artifact!.dataUrl).slice(0, 5))).toBe(
      '%PDF-',
    );
  });
});

describe('code file names', () => {
  it.each([
    ['Makefile', 'shell', 'Makefile.sh', 'text/x-sh'],
    ['Makefile', undefined, 'Makefile.txt', 'text/plain'],
    ['.env', undefined, 'env.txt', 'text/plain'],
    ['main.PY', undefined, 'main.py', 'text/x-python'],
    ['a/b.py', undefined, 'a_b.py', 'text/x-python'],
    ['  ', 'C++', 'untitled.cpp', 'text/x-c++src'],
    ['notes.weird', undefined, 'notes.weird', 'text/plain'],
    ['archive.tar.gz', undefined, 'archive.tar.gz', 'text/plain'],
    ['..hidden.', 'typescript', 'hidden.ts', 'text/typescript'],
    ['x:y*z?.json', undefined, 'x_y_z_.json', 'application/json'],
  ])('%j with language %j → %s', (name, language, filename, mimeType) => {
    expect(codeFileName(name, language)).toEqual({ filename, mimeType });
  });

  it.each([
    ['python', 'py'],
    [' XML ', 'html'],
    ['yml', 'yml'],
    ['C#', 'cs'],
    ['Objective-Z', undefined],
  ])('finds the language %j as .%s', (language, ext) => {
    expect(codeFileTypeByLanguage(language)?.ext).toBe(ext);
  });
});

describe('failure texts', () => {
  it.each([
    [
      new Error('Failed to fetch'),
      'Khong tai duoc font Unicode (Failed to fetch). File PDF van duoc tao nhung co the bi thieu dau tieng Viet.',
    ],
    [
      'could not load the font',
      'Khong tai duoc font Unicode (could not load the font). File PDF van duoc tao nhung co the bi thieu dau tieng Viet.',
    ],
    [
      new Error('WinAnsi cannot encode "ư"'),
      'Loi ma hoa ky tu khi tao PDF: WinAnsi cannot encode "ư"',
    ],
    [
      new SyntaxError('Unexpected token } in JSON'),
      'Du lieu dau vao khong hop le: Unexpected token } in JSON',
    ],
    [{ code: 7 }, 'Khong tao duoc file PDF: {"code":7}'],
    [new Error(''), 'Khong tao duoc file PDF: khong ro nguyen nhan'],
  ])('%s', (error, text) => {
    expect(failureText('pdf', error)).toBe(text);
  });
});

describe('card texts', () => {
  it.each([
    ['application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', 'Excel'],
    ['application/vnd.openxmlformats-officedocument.wordprocessingml.document', 'Word'],
    ['application/vnd.openxmlformats-officedocument.presentationml.presentation', 'PowerPoint'],
    ['application/pdf', 'PDF'],
    ['text/x-python', 'Code'],
    ['application/javascript', 'Code'],
    ['application/json', 'File'],
  ])('%s is labelled %s', (mime, label) => {
    expect(officeTypeLabel(mime)).toBe(label);
  });

  it.each([
    [0, ''],
    [-5, ''],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1048575, '1024.0 KB'],
    [1048576, '1.00 MB'],
    [5 * 1048576 + 300000, '5.29 MB'],
  ])('%d bytes read %j', (bytes, text) => {
    expect(officeSizeText(bytes)).toBe(text);
  });
});
