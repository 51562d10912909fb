import { describe, expect, it } from 'vitest';
import {
  ATTACH_ACCEPT,
  DOCUMENT_TYPES,
  fileMimeType,
  formatBytes,
  IMAGE_TYPES,
  isDocumentType,
  isImageType,
} from './mime-types';

describe('the type of a chosen file', () => {
  it.each([
    // No reported type: the extension decides, whatever its letter case.
    ['notes.MD', '', 'text/markdown', 'document'],
    ['README.markdown', '', 'text/markdown', 'document'],
    ['page.HTM', '', 'text/html', 'document'],
    ['deck.pptx', '', DOCUMENT_TYPES[13], 'document'],
    ['photo.JPG', '', 'image/jpeg', 'image'],
    ['scan.tiff', '', 'image/tiff', 'image'],
    ['archive.tar.gz', '', 'application/octet-stream', 'refused'],
    ['Makefile', '', 'application/octet-stream', 'refused'],
    // A reported type wins over the extension, also when it is one we refuse.
    ['script.py', 'text/x-python', 'text/x-python', 'refused'],
    ['data.txt', 'application/json', 'application/json', 'document'],
    ['shot.png', 'IMAGE/PNG', 'IMAGE/PNG', 'image'],
    ['clip.mp4', 'video/mp4', 'video/mp4', 'refused'],
  ])('%s reported as %j is %s (%s)', (name, type, expected, route) => {
    const mime = fileMimeType({ name, type });
    expect(mime).toBe(expected);
    const routed = isImageType(mime) ? 'image' : isDocumentType(mime) ? 'document' : 'refused';
    expect(routed).toBe(route);
  });

  it('the picker offers every accepted type and the document extensions', () => {
    const offered = ATTACH_ACCEPT.split(',');
    expect(DOCUMENT_TYPES).toHaveLength(14);
    expect(IMAGE_TYPES).toHaveLength(9);
    for (const type of [...DOCUMENT_TYPES, ...IMAGE_TYPES]) expect(offered).toContain(type);
    expect(offered).toEqual(expect.arrayContaining(['.pdf', '.md', '.docx', '.pptx', '.html']));
  });
});

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [undefined, '0 B'],
    [-5, '0 B'],
    [Number.NaN, '0 B'],
    [1, '1 B'],
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [102400, '100 KB'],
    [150000, '146 KB'],
    [5 * 1024 * 1024 + 1024 * 512, '5.5 MB'],
    [5 * 1024 ** 4, '5120 GB'],
  ])('%s bytes read %j', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});
