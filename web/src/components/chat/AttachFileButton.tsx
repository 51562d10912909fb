import { useRef } from 'react';
import { ATTACH_ACCEPT } from '../../kivoapi/mime-types';
import Locale from '../../locales';
import { FileIcon } from '../ui/icons';
import { Spinner } from '../ui/Spinner';
import { ChatAction } from './ChatActions';

/** "Attach file": a picker for documents and images, with a spinner while they upload. */
export function AttachFileButton({
  uploading,
  onPick,
}: {
  uploading: boolean;
  onPick(files: File[]): void;
}) {
  const inputRef = useRef<HTMLInputElement>(null);
  return (
    <>
      <ChatAction
        text={uploading ? Locale.Chat.InputActions.Uploading : Locale.Chat.InputActions.UploadFile}
        icon={uploading ? <Spinner /> : <FileIcon />}
        onClick={() => inputRef.current?.click()}
        testId="attach-file"
      />
      <input
        ref={inputRef}
        type="file"
        accept={ATTACH_ACCEPT}
        multiple
        hidden
        data-testid="attach-file-input"
        onChange={(e) => {
          const files = Array.from(e.currentTarget.files ?? []);
          e.currentTarget.value = '';
          if (files.length > 0) onPick(files);
        }}
      />
    </>
  );
}
