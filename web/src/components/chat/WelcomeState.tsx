import { useEffect, useState } from 'react';
import Locale from '../../locales';
import { useAccessStore } from '../../store';
import { examplePrompts } from '../../store/example-prompts';
import type { Prompt } from '../../store/prompt-search';
import { connectAccount } from '../account/connect-action';
import styles from './welcome.module.css';

/**
 * What an empty chat shows: how to begin. Without an account that is connecting it; with one,
 * a few example prompts that fill the input box.
 */
export function WelcomeState({ onPickPrompt }: { onPickPrompt(content: string): void }) {
  const connected = useAccessStore((s) => Boolean(s.kivoapiToken));
  const [examples, setExamples] = useState<Prompt[]>([]);

  useEffect(() => {
    if (!connected) return;
    let gone = false;
    void examplePrompts().then((list) => !gone && setExamples(list));
    return () => {
      gone = true;
    };
  }, [connected]);

  return (
    <div className={styles.welcome} data-testid="welcome">
      <div className={styles.card}>
        <h2 className={styles.title}>{Locale.Chat.Welcome.Title}</h2>
        {connected ? (
          <>
            <p className={styles.hint}>{Locale.Chat.Welcome.PromptsHint}</p>
            <div className={styles.examples}>
              {examples.map((prompt) => (
                <button
                  key={prompt.id}
                  type="button"
                  className={styles.example}
                  title={prompt.content}
                  data-testid="welcome-example"
                  onClick={() => onPickPrompt(prompt.content)}
                >
                  {prompt.title}
                </button>
              ))}
            </div>
          </>
        ) : (
          <>
            <p className={styles.hint}>{Locale.Chat.Welcome.ConnectHint}</p>
            <button
              type="button"
              className={styles.connect}
              data-testid="welcome-connect"
              onClick={() => void connectAccount()}
            >
              {Locale.KivoAPI.Connect.Button}
            </button>
          </>
        )}
      </div>
    </div>
  );
}
