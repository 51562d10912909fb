import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import Locale from '../../locales';
import { useChatStore } from '../../store';
import { RESULT_PREVIEW_LENGTH, searchSessions, type SearchResult } from '../../utils/search-chat';
import { SearchIcon } from '../ui/icons';
import styles from './search.module.css';

const POLL_MS = 1000;

/** Full-text search over every session's messages. */
export function SearchChat() {
  const navigate = useNavigate();
  const inputRef = useRef<HTMLInputElement>(null);
  const lastSearched = useRef('');
  const [results, setResults] = useState<SearchResult[] | null>(null);

  const search = (text: string) => {
    lastSearched.current = text;
    setResults(searchSessions(useChatStore.getState().sessions, text));
  };

  useEffect(() => {
    inputRef.current?.focus();
    const timer = setInterval(() => {
      const value = inputRef.current?.value ?? '';
      if (value && value !== lastSearched.current) search(value);
    }, POLL_MS);
    return () => clearInterval(timer);
  }, []);

  return (
    <div className={styles.page} data-testid="search-chat">
      <h1 className={styles.heading}>{Locale.SearchChat.Page.Title}</h1>
      <label className={styles.field}>
        <SearchIcon />
        <input
          ref={inputRef}
          data-testid="search-input"
          placeholder={Locale.SearchChat.Page.Search}
          onKeyDown={(e) => {
            if (e.key === 'Enter') search(e.currentTarget.value);
          }}
        />
      </label>
      <div className={styles.results}>
        {results?.map((result) => (
          <button
            key={result.sessionId}
            className={styles.result}
            data-testid="search-result"
            onClick={() => {
              navigate('/chat');
              const index = useChatStore
                .getState()
                .sessions.findIndex((s) => s.id === result.sessionId);
              if (index >= 0) useChatStore.getState().selectSession(index);
            }}
          >
            <div className={styles.resultTitle}>{result.topic}</div>
            <div className={styles.resultSnippet}>
              {result.snippet.slice(0, RESULT_PREVIEW_LENGTH)}
            </div>
          </button>
        ))}
        {results && results.length === 0 && (
          <div className={styles.empty}>{Locale.SearchChat.Page.NoResult}</div>
        )}
      </div>
    </div>
  );
}
