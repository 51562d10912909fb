import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import Locale from '../../locales';
import {
  createMessage,
  messageText,
  useAccessStore,
  useAppConfig,
  useChatStore,
  type AttachmentRef,
  type MessageRecord,
  type SessionRecord,
} from '../../store';
import { editAndResend, repairSessionOnOpen, retryMessage, stopReply } from '../../store/chat-send';
import { deleteMessageWithUndo } from '../../store/message-delete';
import { RequestControllerPool } from '../../store/request-controllers';
import { matchChatCommand } from '../../utils/chat-commands';
import { lastPageStart, MESSAGE_WINDOW_SIZE } from '../../utils/message-window';
import { connectAccount } from '../account/connect-action';
import { useNarrow } from '../frame/use-narrow';
import { copyToClipboard } from '../markdown/clipboard';
import { MarkdownSettingsContext } from '../markdown/markdown-settings';
import { prepareImage } from '../../client/cached-images';
import { showToast } from '../ui/toast-store';
import { attachSelection } from './attach-files';
import { modelForAttachments } from './attachment-model';
import { ChatActions } from './ChatActions';
import { ChatComposer } from './ChatComposer';
import { ChatHeader } from './ChatHeader';
import { runChatCommand } from './chat-commands-run';
import { buildDisplayList } from './display-list';
import { EditMessageModal } from './EditMessageModal';
import { ExportDialog } from './ExportDialog';
import { appendImages } from './images';
import { ImageEditBadge } from './ImageEditBadge';
import { imageModeAfterTyping, pictureBeingEdited, sendsImageRequest } from './image-composer';
import { fileAttachServices } from './file-attach-services';
import type { MessageActions } from './MessageItem';
import { MessageList, type MessageListHandle } from './MessageList';
import { SessionConfigModel } from './SessionConfigModel';
import { needsServiceAccount } from './service-account-gate';
import { keepUnsentInput, takeUnsentInput } from './unsent-input';
import { useChatShortcuts } from './use-chat-shortcuts';
import { useRouteParams } from './use-route-params';
import { WelcomeState } from './WelcomeState';
import { useChatsLoaded } from '../frame/use-store-loaded';
import styles from './chat.module.css';

const FOCUS_DELAY_MS = 30;

// `currentDraft` follows every change of the text box at once: a send that empties it and
// leaves the screen in the same moment (a command) must not keep the sent text as unsent.
function useUnsentInput(
  sessionId: string,
  currentDraft: () => string,
  setInput: (text: string) => void,
) {
  useEffect(() => {
    const stored = takeUnsentInput(sessionId);
    if (stored) setInput(stored);
    return () => keepUnsentInput(sessionId, currentDraft());
  }, [sessionId, setInput, currentDraft]);
}

// The store changes sessions in place and replaces the list, so the list is the version.
function ChatScreen({ session, version }: { session: SessionRecord; version: unknown }) {
  const navigate = useNavigate();
  const narrow = useNarrow();
  const config = useAppConfig();
  const inputRef = useRef<HTMLTextAreaElement>(null);
  const listHandle = useRef<MessageListHandle | null>(null);
  const [input, setInputState] = useState('');
  const [images, setImages] = useState<string[]>([]);
  const [imageFiles, setImageFiles] = useState<File[]>([]);
  const [imageMode, setImageMode] = useState(false);
  const [uploading, setUploading] = useState(false);
  const [attachments, setAttachments] = useState<AttachmentRef[]>([]);
  const [uploadingName, setUploadingName] = useState<string>();
  const [loading, setLoading] = useState(false);
  const [atBottom, setAtBottom] = useState(true);
  const [dialog, setDialog] = useState<'export' | 'settings' | 'edit' | null>(null);

  const draft = useRef('');
  const setInput = useCallback((text: string) => {
    draft.current = text;
    setInputState(text);
  }, []);
  // The words typed steer image mode; a send or a route parameter sets the draft without typing.
  const typeInput = (text: string) => {
    draft.current = text;
    setInputState(text);
    setImageMode((on) => imageModeAfterTyping(on, text, imageFiles.length > 0));
  };
  const editedPicture = pictureBeingEdited(session, input, imageFiles.length > 0);
  const currentDraft = useCallback(() => draft.current, []);
  useUnsentInput(session.id, currentDraft, setInput);

  useEffect(() => {
    repairSessionOnOpen(session);
    // Once per opening; the screen is keyed by the session.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const { entries, contextCount } = useMemo(
    () => buildDisplayList(session, { loading, input, previewBubble: config.sendPreviewBubble }),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [session, version, loading, input, config.sendPreviewBubble],
  );

  const windowMessages = useCallback(() => {
    const start = lastPageStart(entries.length);
    return entries.slice(start, start + MESSAGE_WINDOW_SIZE);
  }, [entries]);
  useChatShortcuts(inputRef, windowMessages);

  const focusInput = () => {
    if (!narrow) inputRef.current?.focus();
  };

  const switchToModelReadingFiles = () => {
    const { models } = useAppConfig.getState();
    const next = modelForAttachments(
      session.mask.modelConfig.model,
      models,
      useAccessStore.getState().visionModels,
    );
    if (!next) return;
    useChatStore.getState().updateTargetSession(session, (s) => {
      s.mask.modelConfig.model = next.name;
      if (next.provider) s.mask.modelConfig.providerName = next.provider.providerName;
    });
    showToast(Locale.KivoAPI.Files.SwitchedModel(next.displayName || next.name));
  };

  const send = async (text: string) => {
    if (text.trim() === '' && images.length === 0 && attachments.length === 0) return;
    if (
      needsServiceAccount(session.mask.modelConfig.providerName) &&
      !useAccessStore.getState().kivoapiToken
    ) {
      showToast(Locale.KivoAPI.Connect.Needed, {
        text: Locale.KivoAPI.Connect.Button,
        onClick: () => void connectAccount(),
      });
      return;
    }
    const command = matchChatCommand(text);
    if (command) {
      setInput('');
      runChatCommand(command, navigate);
      return;
    }
    const sentAttachments = attachments;
    if (sentAttachments.length > 0) switchToModelReadingFiles();
    const sentImages = images;
    const sentFiles = imageFiles;
    const imageRequest = sendsImageRequest(session, text, imageMode, sentFiles.length > 0);
    if (imageRequest) {
      useChatStore.getState().updateTargetSession(session, (s) => {
        s.mask.modelConfig.imageSize = 'auto';
        s.mask.modelConfig.imageQuality = 'low';
      });
    }
    setImages([]);
    setImageFiles([]);
    setAttachments([]);
    setImageMode(false);
    useChatStore.getState().setLastInput(text);
    setInput('');
    focusInput();
    listHandle.current?.scrollToNewest();
    setLoading(true);
    try {
      await useChatStore
        .getState()
        .onUserInput(text, sentImages, false, sentAttachments, sentFiles, imageRequest);
    } catch (error) {
      console.error('[Chat] send failed', error);
    } finally {
      setLoading(false);
    }
  };

  useRouteParams(setInput, (text) => void send(text));

  const attachImages = async (files: File[], failure: string, logTag: string) => {
    setUploading(true);
    try {
      const urls = await Promise.all(files.map(prepareImage));
      setImages((current) => appendImages(current, urls));
      setImageFiles((current) => appendImages(current, files));
      setImageMode(true);
    } catch (error) {
      console.error(logTag, error);
      showToast(failure + (error instanceof Error ? error.message : String(error)));
    } finally {
      setUploading(false);
    }
  };

  // Documents go to the service one after another; a selection that fails adds nothing.
  const attachFiles = async (files: File[]) => {
    setUploading(true);
    try {
      const chosen = await attachSelection(files, session.id, {
        ...fileAttachServices(),
        progress: setUploadingName,
      });
      if (!chosen) return;
      if (chosen.images.length > 0) {
        setImages((current) => appendImages(current, chosen.images));
        setImageFiles((current) => appendImages(current, chosen.imageFiles));
        setImageMode(true);
      }
      setAttachments((current) => [...current, ...chosen.attachments]);
    } finally {
      setUploading(false);
    }
  };

  const actions: MessageActions = useMemo(
    () => ({
      stop: (message) => stopReply(session.id, message.id),
      retry: (message) => void retryMessage(message),
      remove: (message) => deleteMessageWithUndo(session, message.id),
      pin: (message) => {
        useChatStore.getState().updateTargetSession(session, (s) => {
          s.mask.context = [
            ...s.mask.context,
            createMessage({ ...message, id: undefined } as Partial<MessageRecord>),
          ];
        });
        showToast(Locale.Chat.Actions.PinToastContent, {
          text: Locale.Chat.Actions.PinToastAction,
          onClick: () => setDialog('settings'),
        });
      },
      copy: (message) => void copyToClipboard(messageText(message)),
      editAndResend: (message, text) => editAndResend(message.id, text),
      putIntoInput: (text) => setInput(text),
    }),
    [session, setInput],
  );

  const replying = session.messages.some((m) => m.streaming);
  // A new object on every update would re-render every code block of every shown message.
  const artifacts = config.enableArtifacts && session.mask.enableArtifacts !== false;
  const codeFold = config.enableCodeFold && session.mask.enableCodeFold !== false;
  const markdownSettings = useMemo(() => ({ artifacts, codeFold }), [artifacts, codeFold]);

  return (
    <MarkdownSettingsContext.Provider value={markdownSettings}>
      <div className={styles.chat} data-testid="chat-screen">
        <ChatHeader
          session={session}
          narrow={narrow}
          onEditMessages={() => setDialog('edit')}
          onExport={() => setDialog('export')}
        />
        <div className={styles.listArea}>
          {!atBottom && contextCount > 0 && (
            <button className={styles.contextToast} onClick={() => setDialog('settings')}>
              {Locale.Context.Toast(contextCount)}
            </button>
          )}
          {entries.length === 0 && (
            <WelcomeState
              onPickPrompt={(content) => {
                setInput(content);
                inputRef.current?.focus();
              }}
            />
          )}
          <MessageList
            session={session}
            entries={entries}
            contextCount={contextCount}
            typing={input.length > 0}
            actions={actions}
            fontSize={config.fontSize}
            fontFamily={config.fontFamily}
            narrow={narrow}
            onAtBottomChange={setAtBottom}
            onUserScrollIntent={() => inputRef.current?.blur()}
            onRevertClear={() =>
              useChatStore.getState().updateTargetSession(session, (s) => {
                delete s.clearContextIndex;
              })
            }
            ref={listHandle}
          />
        </div>
        <div className={styles.panel}>
          <ChatActions
            session={session}
            replying={replying}
            atBottom={atBottom}
            uploading={uploading}
            imageMode={imageMode}
            onStop={() => RequestControllerPool.stopAll()}
            onToBottom={() => listHandle.current?.scrollToNewest()}
            onSettings={() => setDialog('settings')}
            onPickImages={(files) =>
              void attachImages(
                files,
                Locale.Chat.InputActions.UploadImageFailed,
                '[KivoAPI] upload image failed',
              )
            }
            onPickFiles={(files) => void attachFiles(files)}
            onToggleImageMode={() => {
              setImageMode((on) => !on);
              setTimeout(() => inputRef.current?.focus(), FOCUS_DELAY_MS);
            }}
          />
          {editedPicture && <ImageEditBadge url={editedPicture} />}
          <ChatComposer
            input={input}
            setInput={typeInput}
            images={images}
            removeImage={(index) => {
              setImages((list) => list.filter((_, i) => i !== index));
              setImageFiles((list) => list.filter((_, i) => i !== index));
            }}
            attachments={attachments}
            uploadingName={uploadingName}
            removeAttachment={(index) =>
              setAttachments((list) => list.filter((_, i) => i !== index))
            }
            onPasteImages={(files) =>
              void attachImages(
                files,
                Locale.Chat.InputActions.PasteImageFailed,
                '[KivoAPI] paste image failed',
              )
            }
            onSend={(text) => void send(text)}
            onRunCommand={(text) => {
              const command = matchChatCommand(text);
              if (command) runChatCommand(command, navigate);
            }}
            onFocusInput={() => listHandle.current?.scrollToNewest()}
            inputRef={inputRef}
            narrow={narrow}
          />
        </div>
        {dialog === 'export' && <ExportDialog session={session} onClose={() => setDialog(null)} />}
        {dialog === 'settings' && (
          <SessionConfigModel session={session} onClose={() => setDialog(null)} />
        )}
        {dialog === 'edit' && (
          <EditMessageModal session={session} onClose={() => setDialog(null)} />
        )}
      </div>
    </MarkdownSettingsContext.Provider>
  );
}

/** The current session's screen, rebuilt from scratch when the session changes. */
export function Chat() {
  const loaded = useChatsLoaded();
  const sessions = useChatStore((s) => s.sessions);
  const index = useChatStore((s) => s.currentSessionIndex);
  const session = sessions[Math.min(Math.max(index, 0), sessions.length - 1)];
  if (!session || !loaded) return null;
  return <ChatScreen key={session.id} session={session} version={sessions} />;
}
