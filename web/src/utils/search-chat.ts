export const SNIPPET_RADIUS = 35;
export const RESULT_PREVIEW_LENGTH = 70;

export interface SearchableSession {
  id: string;
  topic: string;
  messages: { content: unknown }[];
}

export interface SearchResult {
  sessionId: string;
  sessionIndex: number;
  topic: string;
  snippet: string;
}

/** Snippets around every occurrence, overlapping ones included. */
export function findSnippets(text: string, query: string): string[] {
  const snippets: string[] = [];
  const lower = text.toLowerCase();
  let at = lower.indexOf(query);
  while (at !== -1) {
    const start = Math.max(0, at - SNIPPET_RADIUS);
    snippets.push(text.slice(start, at + query.length + SNIPPET_RADIUS));
    at = lower.indexOf(query, at + 1);
  }
  return snippets;
}

/** Sessions whose text messages contain the query, richest matches first. */
export function searchSessions(sessions: SearchableSession[], rawQuery: string): SearchResult[] {
  const query = rawQuery.toLowerCase();
  if (!query) return [];
  const results: SearchResult[] = [];
  sessions.forEach((session, sessionIndex) => {
    const snippets: string[] = [];
    for (const message of session.messages) {
      if (typeof message.content === 'string' && message.content) {
        snippets.push(...findSnippets(message.content, query));
      }
    }
    if (snippets.length > 0) {
      results.push({
        sessionId: session.id,
        sessionIndex,
        topic: session.topic,
        snippet: snippets.join('... '),
      });
    }
  });
  return results.sort((a, b) => b.snippet.length - a.snippet.length);
}
