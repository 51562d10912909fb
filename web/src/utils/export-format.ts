export interface ExportMessage {
  role: string;
  text: string;
  /** Present only when the user chose to export the model's reasoning. */
  reasoning?: string;
}

export interface ExportTexts {
  fromYou: string;
  fromBot: string;
  systemPrefix: string;
  reasoning?: string;
}

/** The reasoning as a quote under its heading, so that it reads apart from the answer. */
function quotedReasoning(reasoning: string, heading = ''): string {
  const lines = reasoning.trim().split('\n');
  return [`> **${heading}**`, '>', ...lines.map((line) => (line ? `> ${line}` : '>'))].join('\n');
}

export function exportAsMarkdown(topic: string, messages: ExportMessage[], texts: ExportTexts) {
  const body = messages
    .map((m) => {
      if (m.role === 'user') return `## ${texts.fromYou}:\n${m.text}`;
      const reasoning = m.reasoning?.trim()
        ? quotedReasoning(m.reasoning, texts.reasoning) + '\n\n'
        : '';
      return `## ${texts.fromBot}:\n${reasoning}${m.text.trim()}`;
    })
    .join('\n\n');
  return `# ${topic}\n\n${body}`;
}

export function exportAsJson(topic: string, messages: ExportMessage[], texts: ExportTexts) {
  return {
    messages: [
      { role: 'system', content: `${texts.systemPrefix} ${topic}` },
      ...messages.map((m) => ({
        role: m.role,
        content: m.text,
        ...(m.reasoning ? { reasoning_content: m.reasoning } : {}),
      })),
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
