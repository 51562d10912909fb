import { useDeferredValue, useLayoutEffect, useRef, useState } from 'react';
import Locale, { getISOLang } from '../../locales';
import { messageImageUrls, messageText, type MessageRecord } from '../../store';
import { isImageModel } from '../../kivoapi/image-models';
import { replyFailureOf } from '../../store/reply-outcome';
import { displayDate } from '../../utils/display-date';
import { connectAccount } from '../account/connect-action';
import { Markdown } from '../markdown/Markdown';
import { Spinner } from '../ui/Spinner';
import {
  AlertIcon,
  CheckIcon,
  CopyIcon,
  EditIcon,
  PinIcon,
  RetryIcon,
  StopIcon,
  TrashIcon,
} from '../ui/icons';
import styles from './chat.module.css';
import { ImageGrid } from './ImageGrid';
import { ErrorCard } from './ErrorCard';
import { OfficeFileCards } from './OfficeFileCard';
import { MessageAttachmentChips } from './AttachmentChips';
import { ReasoningSection } from './ReasoningSection';

export const CITATIONS_SHOWN = 6;

export interface MessageActions {
  stop(message: MessageRecord): void;
  retry(message: MessageRecord): void;
  remove(message: MessageRecord): void;
  pin(message: MessageRecord): void;
  copy(message: MessageRecord): void;
  editAndResend(message: MessageRecord, text: string): Promise<void>;
  putIntoInput(text: string): void;
}

function ToolChips({ message }: { message: MessageRecord }) {
  if (!message.tools?.length) return null;
  return (
    <div className={styles.tools}>
      {message.tools.map((tool) => (
        <span
          key={tool.id}
          className={styles.toolChip}
          title={tool.isError ? (tool.errorMsg ?? tool.content ?? '') : undefined}
          data-testid="tool-chip"
        >
          {tool.isError === undefined ? (
            <Spinner size={11} />
          ) : tool.isError ? (
            <AlertIcon width={13} height={13} className={styles.toolError} />
          ) : (
            <CheckIcon width={13} height={13} className={styles.toolOk} />
          )}
          {tool.function.name}
        </span>
      ))}
    </div>
  );
}

function Citations({ message }: { message: MessageRecord }) {
  const [expanded, setExpanded] = useState(false);
  const citations = message.citations ?? [];
  if (citations.length === 0) return null;
  const shown = expanded ? citations : citations.slice(0, CITATIONS_SHOWN);
  return (
    <div className={styles.citations} data-testid="citations">
      <div className={styles.citationsHead}>
        {Locale.Chat.Citations.Title}{' '}
        <span className={styles.citationsCount}>{citations.length}</span>
      </div>
      <ol>
        {shown.map((citation, index) => (
          <li key={citation.url + index}>
            <a href={citation.url} target="_blank" rel="noreferrer">
              <span className={styles.citationNumber}>{index + 1}</span>
              {citation.title || citation.url}
            </a>
          </li>
        ))}
      </ol>
      {citations.length > CITATIONS_SHOWN && (
        <button className={styles.linkButton} onClick={() => setExpanded((e) => !e)}>
          {expanded
            ? Locale.Chat.Citations.Less
            : Locale.Chat.Citations.More(citations.length - CITATIONS_SHOWN)}
        </button>
      )}
    </div>
  );
}

function InlineEditor({
  initial,
  onSave,
  onCancel,
}: {
  initial: string;
  onSave(text: string): Promise<void>;
  onCancel(): void;
}) {
  const [text, setText] = useState(initial);
  const [busy, setBusy] = useState(false);
  const ref = useRef<HTMLTextAreaElement>(null);

  useLayoutEffect(() => {
    const box = ref.current;
    if (!box) return;
    box.style.height = 'auto';
    box.style.height = `${box.scrollHeight + 2}px`;
  }, [text]);

  useLayoutEffect(() => {
    const box = ref.current;
    box?.focus();
    box?.setSelectionRange(box.value.length, box.value.length);
  }, []);

  const save = async () => {
    if (busy || !text.trim()) return;
    setBusy(true);
    try {
      await onSave(text.trim());
    } finally {
      setBusy(false);
    }
  };

  return (
    <div className={styles.inlineEditor}>
      <textarea
        ref={ref}
        value={text}
        placeholder={Locale.Chat.Actions.EditPlaceholder}
        data-testid="inline-editor"
        onChange={(e) => setText(e.currentTarget.value)}
        onKeyDown={(e) => {
          if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
            e.preventDefault();
            void save();
          } else if (e.key === 'Escape') {
            e.preventDefault();
            onCancel();
          }
        }}
      />
      <div className={styles.inlineEditorActions}>
        <button className={styles.ghostButton} onClick={onCancel}>
          {Locale.Chat.Actions.CancelEdit}
        </button>
        <button
          className={styles.primaryButton}
          disabled={busy || !text.trim()}
          title={Locale.Chat.Actions.SaveResendHint}
          data-testid="save-resend"
          onClick={() => void save()}
        >
          {Locale.Chat.Actions.SaveResend}
        </button>
      </div>
    </div>
  );
}

interface Props {
  message: MessageRecord;
  showActions: boolean;
  actions: MessageActions;
  fontSize: number;
  fontFamily: string;
  narrow: boolean;
}

export function MessageItem({
  message,
  showActions,
  actions,
  fontSize,
  fontFamily,
  narrow,
}: Props) {
  const [editing, setEditing] = useState(false);
  const isUser = message.role === 'user';
  // A reply can grow by several blocks at once (a burst of its stream, its end): each new block
  // takes milliseconds to render, tens in all, and that came on top of the frame that draws
  // them. Deferred, its new text and state render as a transition that yields to the browser
  // between blocks, and the message shows what it showed until then, whole and consistent. A
  // message seen first renders at once.
  const text = useDeferredValue(messageText(message));
  const streaming = useDeferredValue(Boolean(message.streaming));
  const images = messageImageUrls(message);
  const failure = replyFailureOf(message);
  const hasBody = Boolean(
    text ||
    message.attachments?.length ||
    message.audio_url ||
    images.length ||
    message.tools?.length,
  );
  const action = (label: string, icon: React.ReactNode, onClick: () => void, testId: string) => (
    <button
      className={styles.messageAction}
      onClick={onClick}
      title={label}
      aria-label={label}
      data-testid={testId}
    >
      {icon}
      <span>{label}</span>
    </button>
  );

  return (
    <div
      className={`${styles.message} ${isUser ? styles.user : styles.bot}`}
      data-testid="message"
      data-role={message.role}
      data-streaming={streaming || undefined}
    >
      <div className={styles.bubbleColumn}>
        {showActions && !editing && (
          <div className={styles.messageActions}>
            {streaming ? (
              action(
                Locale.Chat.Actions.Stop,
                <StopIcon width={14} height={14} />,
                () => actions.stop(message),
                'action-stop',
              )
            ) : (
              <>
                {isUser &&
                  action(
                    Locale.Chat.Actions.EditResend,
                    <EditIcon width={14} height={14} />,
                    () => setEditing(true),
                    'action-edit',
                  )}
                {action(
                  Locale.Chat.Actions.Retry,
                  <RetryIcon width={14} height={14} />,
                  () => actions.retry(message),
                  'action-retry',
                )}
                {action(
                  Locale.Chat.Actions.Delete,
                  <TrashIcon width={14} height={14} />,
                  () => actions.remove(message),
                  'action-delete',
                )}
                {action(
                  Locale.Chat.Actions.Pin,
                  <PinIcon width={14} height={14} />,
                  () => actions.pin(message),
                  'action-pin',
                )}
                {action(
                  Locale.Chat.Actions.Copy,
                  <CopyIcon width={14} height={14} />,
                  () => actions.copy(message),
                  'action-copy',
                )}
              </>
            )}
          </div>
        )}
        <ToolChips message={message} />
        <ReasoningSection message={message} />
        {message.streaming && message.thinking && !message.reasoning && (
          <div className={styles.thinking} data-testid="thinking">
            <Spinner size={12} />
            {isImageModel(message.model)
              ? `${Locale.Chat.ImageGen.Generating}…`
              : Locale.Chat.Thinking}
          </div>
        )}
        {editing ? (
          <InlineEditor
            initial={text}
            onCancel={() => setEditing(false)}
            onSave={async (edited) => {
              await actions.editAndResend(message, edited);
              setEditing(false);
            }}
          />
        ) : failure ? (
          <ErrorCard
            failure={failure}
            details={text}
            onRetry={() => actions.retry(message)}
            onReconnect={() => void connectAccount()}
          />
        ) : (
          hasBody && (
            <div className={`${styles.bubble} ${message.isError ? styles.errorBubble : ''}`}>
              {text && (
                <Markdown
                  content={text}
                  streaming={streaming}
                  fontSize={fontSize}
                  fontFamily={fontFamily}
                  onDoubleClickCapture={narrow ? () => actions.putIntoInput(text) : undefined}
                />
              )}
              {images.length > 0 && <ImageGrid images={images} />}
              <MessageAttachmentChips files={message.attachments} />
              {message.audio_url && <audio controls src={message.audio_url} />}
            </div>
          )
        )}
        <OfficeFileCards files={message.officeFiles} />
        <Citations message={message} />
        {message.date && (
          <div className={styles.date}>{displayDate(message.date, getISOLang())}</div>
        )}
      </div>
    </div>
  );
}
