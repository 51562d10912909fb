// Turns the tool's checked arguments into a file: source files here, documents through the
// writers, each loaded the first time it is needed.
import type { BuiltFile } from '../office/built-file';
import { codeFileName } from './office-code-file';

export interface OfficeBuild extends BuiltFile {
  /** The source text of a code file, for its preview. */
  sourceText?: string;
}

const text = (value: unknown) => (typeof value === 'string' ? value : undefined);

function buildCodeFile(args: Record<string, unknown>): OfficeBuild {
  const source = text(args.content) ?? text(args.text) ?? '';
  const requested = text(args.filename) || text(args.title) || 'untitled.txt';
  const { filename, mimeType } = codeFileName(requested, text(args.language));
  return { bytes: new TextEncoder().encode(source), filename, mimeType, sourceText: source };
}

export async function buildOfficeFile(
  kind: string,
  args: Record<string, unknown>,
): Promise<OfficeBuild> {
  if (kind === 'code') return buildCodeFile(args);
  const { buildDocumentFile } = await import('./office-document');
  return buildDocumentFile(kind, args);
}
