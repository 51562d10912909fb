import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ClipboardEvent,
} from 'react';
import Locale from '../../locales';
import { useAppConfig, useChatStore, type AttachmentRef } from '../../store';
import { searchChatCommands, startsWithCommandPrefix } from '../../utils/chat-commands';
import { CompositionGuard, matchesSubmitKey } from '../../utils/submit-key';
import { CloseIcon, SendIcon } from '../ui/icons';
import { AttachmentChips } from './AttachmentChips';
import { PromptHints, type PromptHint } from './PromptHints';
import {
  debounceEdges,
  promptHints,
  PROMPT_HINT_WAIT_MS,
  wantsPromptHints,
} from './prompt-hint-search';
import styles from './chat.module.css';

export const MAX_ATTACHED_IMAGES = 3;
export const MIN_ROWS = 1;
export const MAX_ROWS = 12;
export const HINT_CHOOSE_DELAY_MS = 30;

interface Props {
  input: string;
  setInput(text: string): void;
  images: string[];
  removeImage(index: number): void;
  /** Documents uploaded for the message, shown as chips above the text box. */
  attachments?: AttachmentRef[];
  uploadingName?: string;
  removeAttachment?(index: number): void;
  onPasteImages(files: File[]): void;
  onSend(text: string): void;
  onRunCommand(text: string): void;
  onFocusInput(): void;
  inputRef: React.RefObject<HTMLTextAreaElement>;
  narrow: boolean;
}

function commandHints(text: string): PromptHint[] {
  const titles = Locale.Chat.Commands as Record<string, string>;
  return searchChatCommands(text).map((name) => ({ title: titles[name], content: ':' + name }));
}

/** The text box with its hints, attachments strip and send button. */
export function ChatComposer(props: Props) {
  const { input, setInput, images, removeImage, onSend, onRunCommand, inputRef, narrow } = props;
  const submitKey = useAppConfig((s) => s.submitKey);
  const disableHints = useAppConfig((s) => s.disablePromptHint);
  const [hints, setHints] = useState<PromptHint[]>([]);
  const guard = useRef(new CompositionGuard());
  const searchPrompts = useMemo(
    () => debounceEdges((text: string) => setHints(promptHints(text)), PROMPT_HINT_WAIT_MS),
    [],
  );
  useEffect(() => searchPrompts.cancel, [searchPrompts]);
  // A search still waiting must not bring hints back once they were replaced or cleared.
  const showHints = useCallback(
    (next: PromptHint[]) => {
      searchPrompts.cancel();
      setHints(next);
    },
    [searchPrompts],
  );

  const onChange = (text: string) => {
    setInput(text);
    if (text.trim() === '') showHints([]);
    else if (startsWithCommandPrefix(text)) showHints(commandHints(text));
    else if (!disableHints && wantsPromptHints(text)) searchPrompts(text);
    else showHints([]);
  };

  const chooseHint = useCallback(
    (hint: PromptHint) => {
      setTimeout(() => {
        showHints([]);
        if (startsWithCommandPrefix(hint.content)) {
          onRunCommand(hint.content);
          setInput('');
        } else {
          setInput(hint.content);
        }
        inputRef.current?.focus();
      }, HINT_CHOOSE_DELAY_MS);
    },
    [onRunCommand, setInput, inputRef, showHints],
  );

  // The box grows with its content between one and twelve rows.
  useLayoutEffect(() => {
    const box = inputRef.current;
    if (!box) return;
    box.style.height = 'auto';
    const line = parseFloat(getComputedStyle(box).lineHeight) || 20;
    const padding = box.offsetHeight - box.clientHeight + 16;
    const rows = Math.min(MAX_ROWS, Math.max(MIN_ROWS, Math.round((box.scrollHeight - 16) / line)));
    box.style.height = `${rows * line + padding}px`;
  }, [input, inputRef]);

  const onKeyDown = (e: React.KeyboardEvent<HTMLTextAreaElement>) => {
    const native = e.nativeEvent;
    const noModifier = !e.ctrlKey && !e.altKey && !e.metaKey && !e.shiftKey;
    if (e.key === 'ArrowUp' && input.length === 0 && noModifier) {
      e.preventDefault();
      onChange(useChatStore.getState().lastInput ?? '');
      return;
    }
    if (e.key !== 'Enter') return;
    if (guard.current.isComposing(native)) {
      // The hint list chooses on Enter from a window listener; this Enter is the input
      // method's, so it must not get there either.
      e.stopPropagation();
      return;
    }
    if (hints.length > 0) {
      e.preventDefault();
      return;
    }
    if (matchesSubmitKey(native, submitKey)) {
      e.preventDefault();
      onSend(input);
      showHints([]);
    }
  };

  const onPaste = (e: ClipboardEvent<HTMLTextAreaElement>) => {
    const files = Array.from(e.clipboardData.items)
      .filter((item) => item.kind === 'file' && item.type.startsWith('image/'))
      .map((item) => item.getAsFile())
      .filter((file): file is File => file !== null);
    if (files.length === 0) return;
    e.preventDefault();
    props.onPasteImages(files);
  };

  return (
    <div className={styles.composerWrap}>
      <PromptHints hints={hints} onChoose={chooseHint} />
      <div className={styles.composer}>
        {images.length > 0 && (
          <div className={styles.attachments} data-testid="attached-images">
            {images.map((url, index) => (
              <div key={index} className={styles.thumb}>
                <img src={url} alt="" />
                <button
                  className={styles.thumbDelete}
                  aria-label={Locale.Chat.Actions.Delete}
                  onClick={() => removeImage(index)}
                >
                  <CloseIcon width={12} height={12} />
                </button>
              </div>
            ))}
          </div>
        )}
        <AttachmentChips
          files={props.attachments ?? []}
          uploadingName={props.uploadingName}
          onRemove={(index) => props.removeAttachment?.(index)}
        />
        <div className={styles.inputRow}>
          <textarea
            ref={inputRef}
            className={styles.input}
            data-testid="chat-input"
            rows={1}
            value={input}
            placeholder={Locale.Chat.InputPlaceholder}
            onChange={(e) => onChange(e.currentTarget.value)}
            onKeyDown={onKeyDown}
            onCompositionStart={() => guard.current.start()}
            onCompositionEnd={(e) => guard.current.end(e.nativeEvent.timeStamp)}
            onFocus={props.onFocusInput}
            onClick={props.onFocusInput}
            onPaste={onPaste}
            autoFocus={!narrow}
          />
          <button
            className={styles.send}
            data-testid="chat-send"
            title={Locale.Chat.Send}
            aria-label={Locale.Chat.Send}
            onClick={() => {
              showHints([]);
              onSend(input);
            }}
          >
            <SendIcon width={17} height={17} />
            {!narrow && <span>{Locale.Chat.Send}</span>}
          </button>
        </div>
      </div>
    </div>
  );
}
