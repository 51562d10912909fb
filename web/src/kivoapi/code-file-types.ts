// The code-file types the office tool writes: extension, label, highlight.js language, MIME.

export interface CodeFileType {
  ext: string;
  label: string;
  highlight: string;
  mime: string;
}

export const CODE_FILE_TYPES: readonly CodeFileType[] = [
  { ext: 'py', label: 'Python', highlight: 'python', mime: 'text/x-python' },
  { ext: 'js', label: 'JavaScript', highlight: 'javascript', mime: 'text/javascript' },
  { ext: 'jsx', label: 'JavaScript (JSX)', highlight: 'javascript', mime: 'text/javascript' },
  { ext: 'ts', label: 'TypeScript', highlight: 'typescript', mime: 'text/typescript' },
  { ext: 'tsx', label: 'TypeScript (TSX)', highlight: 'typescript', mime: 'text/typescript' },
  { ext: 'html', label: 'HTML', highlight: 'xml', mime: 'text/html' },
  { ext: 'htm', label: 'HTML', highlight: 'xml', mime: 'text/html' },
  { ext: 'css', label: 'CSS', highlight: 'css', mime: 'text/css' },
  { ext: 'scss', label: 'SCSS', highlight: 'scss', mime: 'text/x-scss' },
  { ext: 'less', label: 'Less', highlight: 'less', mime: 'text/x-less' },
  { ext: 'vue', label: 'Vue', highlight: 'xml', mime: 'text/x-vue' },
  { ext: 'svelte', label: 'Svelte', highlight: 'xml', mime: 'text/x-svelte' },
  { ext: 'java', label: 'Java', highlight: 'java', mime: 'text/x-java' },
  { ext: 'kt', label: 'Kotlin', highlight: 'kotlin', mime: 'text/x-kotlin' },
  { ext: 'go', label: 'Go', highlight: 'go', mime: 'text/x-go' },
  { ext: 'rs', label: 'Rust', highlight: 'rust', mime: 'text/x-rust' },
  { ext: 'php', label: 'PHP', highlight: 'php', mime: 'text/x-php' },
  { ext: 'rb', label: 'Ruby', highlight: 'ruby', mime: 'text/x-ruby' },
  { ext: 'cs', label: 'C#', highlight: 'csharp', mime: 'text/x-csharp' },
  { ext: 'swift', label: 'Swift', highlight: 'swift', mime: 'text/x-swift' },
  { ext: 'c', label: 'C', highlight: 'c', mime: 'text/x-c' },
  { ext: 'h', label: 'C Header', highlight: 'c', mime: 'text/x-ch' },
  { ext: 'cpp', label: 'C++', highlight: 'cpp', mime: 'text/x-c++src' },
  { ext: 'hpp', label: 'C++ Header', highlight: 'cpp', mime: 'text/x-c++hdr' },
  { ext: 'sh', label: 'Shell', highlight: 'bash', mime: 'text/x-sh' },
  { ext: 'bash', label: 'Bash', highlight: 'bash', mime: 'text/x-sh' },
  { ext: 'zsh', label: 'Zsh', highlight: 'bash', mime: 'text/x-sh' },
  { ext: 'ps1', label: 'PowerShell', highlight: 'powershell', mime: 'text/plain' },
  { ext: 'bat', label: 'Batch', highlight: 'dos', mime: 'text/plain' },
  { ext: 'json', label: 'JSON', highlight: 'json', mime: 'application/json' },
  { ext: 'yaml', label: 'YAML', highlight: 'yaml', mime: 'text/yaml' },
  { ext: 'yml', label: 'YAML', highlight: 'yaml', mime: 'text/yaml' },
  { ext: 'toml', label: 'TOML', highlight: 'ini', mime: 'text/plain' },
  { ext: 'ini', label: 'INI', highlight: 'ini', mime: 'text/plain' },
  { ext: 'env', label: 'Environment', highlight: 'ini', mime: 'text/plain' },
  { ext: 'xml', label: 'XML', highlight: 'xml', mime: 'application/xml' },
  { ext: 'sql', label: 'SQL', highlight: 'sql', mime: 'application/sql' },
  { ext: 'graphql', label: 'GraphQL', highlight: 'graphql', mime: 'text/plain' },
  { ext: 'md', label: 'Markdown', highlight: 'markdown', mime: 'text/markdown' },
  { ext: 'txt', label: 'Text', highlight: 'plaintext', mime: 'text/plain' },
  { ext: 'csv', label: 'CSV', highlight: 'plaintext', mime: 'text/csv' },
  { ext: 'rst', label: 'reStructuredText', highlight: 'plaintext', mime: 'text/plain' },
];

/** The type of a file name's extension, if it is a code file. */
export function codeFileTypeOf(filename: string): CodeFileType | undefined {
  const dot = filename.lastIndexOf('.');
  if (dot < 0) return undefined;
  const ext = filename.slice(dot + 1).toLowerCase();
  return CODE_FILE_TYPES.find((type) => type.ext === ext);
}
