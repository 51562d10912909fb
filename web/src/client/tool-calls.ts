// Tool calls as the model streams them: fragments merged into whole calls, and their JSON
// arguments read tolerantly, since models cut or decorate them.

export interface ToolCall {
  id: string;
  index: number;
  type: string;
  function: { name: string; arguments: string };
}

interface ToolCallFragment {
  id?: unknown;
  index?: unknown;
  type?: unknown;
  function?: { name?: unknown; arguments?: unknown };
}

function findTarget(pending: ToolCall[], fragment: ToolCallFragment): ToolCall | undefined {
  if (typeof fragment.id === 'string' && fragment.id) {
    const byId = pending.find((call) => call.id === fragment.id);
    if (byId) return byId;
  }
  if (typeof fragment.index !== 'number') return undefined;
  return pending.find(
    (call) =>
      call.index === fragment.index &&
      !(call.id && typeof fragment.id === 'string' && fragment.id && call.id !== fragment.id),
  );
}

/** Folds streamed fragments into the pending calls, in place. */
export function mergeToolCallDeltas(pending: ToolCall[], fragments: unknown[]): void {
  fragments.forEach((raw, position) => {
    if (!raw || typeof raw !== 'object') return;
    const fragment = raw as ToolCallFragment;
    const args =
      typeof fragment.function?.arguments === 'string' ? fragment.function.arguments : '';
    const name = typeof fragment.function?.name === 'string' ? fragment.function.name : '';
    const id = typeof fragment.id === 'string' ? fragment.id : '';
    const type = typeof fragment.type === 'string' ? fragment.type : '';

    const target = findTarget(pending, fragment);
    if (!target) {
      const index = typeof fragment.index === 'number' ? fragment.index : pending.length + position;
      pending.push({
        id: id || `call_${index}_${pending.length}`,
        index,
        type,
        function: { name, arguments: args },
      });
      return;
    }
    target.function.arguments += args;
    if (!target.function.name) target.function.name = name;
    if (!target.id) target.id = id;
    if (!target.type) target.type = type;
  });
}

export interface ParsedArguments {
  ok: boolean;
  value: Record<string, unknown>;
}

function tryParse(text: string): { parsed: true; value: unknown } | { parsed: false } {
  try {
    return { parsed: true, value: JSON.parse(text) };
  } catch {
    return { parsed: false };
  }
}

/** The end of the object that opens at `start`, or -1 when its braces never balance. */
function matchingBrace(text: string, start: number): number {
  let depth = 0;
  let inString = false;
  let escaped = false;
  for (let i = start; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c === '\\') escaped = true;
      else if (c === '"') inString = false;
      continue;
    }
    if (c === '"') inString = true;
    else if (c === '{') depth++;
    else if (c === '}' && --depth === 0) return i;
  }
  return -1;
}

const REPAIR_LENGTH = 8;

/** Closes a cut-off object with exactly eight closing characters, trying every mix of them. */
function repairCutObject(span: string): { parsed: true; value: unknown } | { parsed: false } {
  for (let k = 0; k < 1 << REPAIR_LENGTH; k++) {
    let suffix = '';
    for (let i = 0; i < REPAIR_LENGTH; i++) suffix += k & (1 << i) ? ']' : '}';
    const attempt = tryParse(span + suffix);
    if (attempt.parsed) return attempt;
  }
  return { parsed: false };
}

function asObject(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' ? (value as Record<string, unknown>) : {};
}

export function parseToolArguments(raw: unknown): ParsedArguments {
  if (raw === null || raw === undefined) return { ok: true, value: {} };
  if (typeof raw === 'object') return { ok: true, value: raw as Record<string, unknown> };
  const text = String(raw).trim();
  if (!text) return { ok: true, value: {} };

  const whole = tryParse(text);
  if (whole.parsed) return { ok: true, value: asObject(whole.value) };

  const start = text.indexOf('{');
  if (start >= 0) {
    const end = matchingBrace(text, start);
    const attempt =
      end >= 0 ? tryParse(text.slice(start, end + 1)) : repairCutObject(text.slice(start));
    if (attempt.parsed) return { ok: true, value: asObject(attempt.value) };
  }
  console.warn('[KivoAPI] Khong parse duoc arguments cua tool call:', text.slice(0, 200));
  return { ok: false, value: {} };
}
