export interface ExportMessage {
  role: string;
  text: string;
}

export interface ExportTexts {
  fromYou: string;
  fromBot: string;
  systemPrefix: string;
}

export function exportAsMarkdown(topic: string, messages: ExportMessage[], texts: ExportTexts) {
  const body = messages
    .map((m) =>
      m.role === 'user'
        ? `## ${texts.fromYou}:\n${m.text}`
        : `## ${texts.fromBot}:\n${m.text.trim()}`,
    )
    .join('\n\n');
  return `# ${topic}\n\n${body}`;
}

export function exportAsJson(topic: string, messages: ExportMessage[], texts: ExportTexts) {
  return {
    messages: [
      { role: 'system', content: `${texts.systemPrefix} ${topic}` },
      ...messages.map((m) => ({ role: m.role, content: m.text })),
    ],
  };
}

export interface Selectable {
  content: unknown;
  isError?: boolean;
  streaming?: boolean;
}

/** Indices of the messages that can be exported: from the cleared context on, whole exchanges. */
export function selectableIndices(messages: Selectable[], clearContextIndex = 0): number[] {
  const start = clearContextIndex >= messages.length - 1 ? 0 : clearContextIndex;
  const ok = (m: Selectable | undefined) =>
    m !== undefined &&
    !m.isError &&
    !m.streaming &&
    Boolean(m.content) &&
    !(Array.isArray(m.content) && m.content.length === 0);
  const indices: number[] = [];
  for (let i = start; i < messages.length; i++) {
    if (ok(messages[i]) && (i === messages.length - 1 || ok(messages[i + 1]))) indices.push(i);
  }
  return indices;
}
