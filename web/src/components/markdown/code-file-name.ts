import { CODE_FILE_TYPES } from '../../kivoapi/code-file-types';

// Fence languages whose usual file extension is not the language's name.
const EXTENSION_OF: Record<string, string> = {
  javascript: 'js',
  typescript: 'ts',
  python: 'py',
  ruby: 'rb',
  rust: 'rs',
  kotlin: 'kt',
  csharp: 'cs',
  objectivec: 'm',
  perl: 'pl',
  shell: 'sh',
  bash: 'sh',
  zsh: 'sh',
  powershell: 'ps1',
  markdown: 'md',
  plaintext: 'txt',
  text: 'txt',
  latex: 'tex',
  mermaid: 'mmd',
  makefile: 'mk',
  vbnet: 'vb',
  golang: 'go',
  yml: 'yaml',
};

/** The name a saved code block is offered under: "code" with its language's extension. */
export function codeFileName(language: string): string {
  const lang = language.toLowerCase();
  const known = EXTENSION_OF[lang] ?? CODE_FILE_TYPES.find((type) => type.ext === lang)?.ext;
  // An unlisted language names its extension itself when it can be one; else it is text.
  const ext = known ?? (/^[a-z0-9+]{1,10}$/.test(lang) ? lang.replace(/\+/g, 'p') : 'txt');
  return `code.${ext}`;
}
