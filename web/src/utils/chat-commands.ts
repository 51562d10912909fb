export const CHAT_COMMAND_NAMES = ['new', 'newm', 'next', 'prev', 'clear', 'fork', 'del'] as const;
export type ChatCommandName = (typeof CHAT_COMMAND_NAMES)[number];

const COMMAND_PREFIXES = [':', '\uFF1A'];

function stripPrefix(text: string): string {
  return COMMAND_PREFIXES.includes(text[0]) ? text.slice(1) : text;
}

export function startsWithCommandPrefix(text: string): boolean {
  return COMMAND_PREFIXES.includes(text[0]);
}

/** The command a sent text names, with or without its colon. */
export function matchChatCommand(text: string): ChatCommandName | null {
  const name = stripPrefix(text);
  return (CHAT_COMMAND_NAMES as readonly string[]).includes(name)
    ? (name as ChatCommandName)
    : null;
}

/** Commands whose names start with what follows the colon. */
export function searchChatCommands(text: string): ChatCommandName[] {
  const rest = stripPrefix(text);
  return CHAT_COMMAND_NAMES.filter((name) => name.startsWith(rest));
}
