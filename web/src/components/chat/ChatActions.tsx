import { useEffect, useRef, type ReactNode } from 'react';
import Locale from '../../locales';
import { useAppConfig, type SessionRecord } from '../../store';
import { AttachFileButton } from './AttachFileButton';
import { useModelFallback } from './use-model-fallback';
import { DownIcon, ImageIcon, SettingsIcon, SparkIcon, StopIcon } from '../ui/icons';
import { Spinner } from '../ui/Spinner';
import styles from './chat.module.css';

export const IMAGE_TYPES = 'image/png, image/jpeg, image/webp, image/heic, image/heif';

/** One button of the action row: an icon whose text shows on hover. */
export function ChatAction({
  text,
  icon,
  onClick,
  testId,
  active,
}: {
  text: string;
  icon: ReactNode;
  onClick(): void;
  testId?: string;
  active?: boolean;
}) {
  return (
    <button
      className={`${styles.chatAction} ${active ? styles.chatActionActive : ''}`}
      onClick={onClick}
      title={text}
      aria-label={text}
      data-testid={testId}
    >
      {icon}
      <span className={styles.chatActionText}>{text}</span>
    </button>
  );
}

interface Props {
  session: SessionRecord;
  replying: boolean;
  atBottom: boolean;
  uploading: boolean;
  imageMode: boolean;
  onStop(): void;
  onToBottom(): void;
  onSettings(): void;
  onPickImages(files: File[]): void;
  onPickFiles(files: File[]): void;
  onToggleImageMode(): void;
}

export function ChatActions(props: Props) {
  const fileRef = useRef<HTMLInputElement>(null);
  useModelFallback(props.session);
  const imageModels = useAppConfig((s) => s.imageModels);
  const loadImageModels = useAppConfig((s) => s.loadImageModels);

  useEffect(() => {
    void Promise.resolve()
      .then(() => loadImageModels())
      .catch((error) => console.error('[KivoAPI] load image models failed', error));
  }, [loadImageModels]);

  return (
    <div className={styles.chatActions} data-testid="chat-actions">
      {props.replying && (
        <ChatAction
          text={Locale.Chat.InputActions.Stop}
          icon={<StopIcon />}
          onClick={props.onStop}
          testId="stop-all"
        />
      )}
      {!props.atBottom ? (
        <ChatAction
          text={Locale.Chat.InputActions.ToBottom}
          icon={<DownIcon />}
          onClick={props.onToBottom}
          testId="to-bottom"
        />
      ) : (
        <ChatAction
          text={Locale.Chat.InputActions.Settings}
          icon={<SettingsIcon />}
          onClick={props.onSettings}
          testId="session-settings"
        />
      )}
      <ChatAction
        text={Locale.Chat.InputActions.UploadImage}
        icon={props.uploading ? <Spinner /> : <ImageIcon />}
        onClick={() => fileRef.current?.click()}
        testId="upload-image"
      />
      <input
        ref={fileRef}
        type="file"
        accept={IMAGE_TYPES}
        multiple
        hidden
        onChange={(e) => {
          const files = Array.from(e.currentTarget.files ?? []);
          e.currentTarget.value = '';
          if (files.length > 0) props.onPickImages(files);
        }}
      />
      <AttachFileButton uploading={props.uploading} onPick={props.onPickFiles} />
      {imageModels.length > 0 && (
        <ChatAction
          text={props.imageMode ? Locale.Chat.ImageMode.On : Locale.Chat.ImageMode.Off}
          icon={<SparkIcon />}
          active={props.imageMode}
          onClick={props.onToggleImageMode}
          testId="image-mode"
        />
      )}
    </div>
  );
}
