import { useMemo, useRef, useState } from 'react';
import Locale from '../../locales';
import { messageText, useAppConfig, type SessionRecord } from '../../store';
import { exportAsJson, exportAsMarkdown, selectableIndices } from '../../utils/export-format';
import { useNarrow } from '../frame/use-narrow';
import { copyToClipboard } from '../markdown/clipboard';
import { Markdown } from '../markdown/Markdown';
import { saveTextFile } from '../markdown/save-file';
import { Modal } from '../ui/Modal';
import uiStyles from '../ui/ui.module.css';
import { copyImage, downloadImage } from './export-image-actions';
import { ExportImagePreview } from './ExportImagePreview';
import { ExportMessageSelector } from './ExportMessageSelector';
import { ExportShareButton } from './ExportShareButton';
import styles from './dialogs.module.css';

type Format = 'text' | 'image' | 'json';
const FORMATS: Format[] = ['text', 'image', 'json'];

const exportTexts = () => ({
  fromYou: Locale.Export.MessageFromYou,
  fromBot: Locale.Export.MessageFromBot,
  systemPrefix: Locale.FineTuned.Sysmessage,
  reasoning: Locale.Export.IncludeReasoning.Heading,
});

/** Chooses messages and exports them as Markdown, a picture or JSON, or shares them. */
export function ExportDialog({ session, onClose }: { session: SessionRecord; onClose(): void }) {
  const offered = useMemo(
    () => selectableIndices(session.messages, session.clearContextIndex ?? 0),
    [session.messages, session.clearContextIndex],
  );
  const [selected, setSelected] = useState(() => new Set(offered));
  const [format, setFormat] = useState<Format>('image');
  const [includeContext, setIncludeContext] = useState(true);
  // The model's reasoning stays out unless asked for: it is often long and half-formed.
  const [includeReasoning, setIncludeReasoning] = useState(false);
  const [step, setStep] = useState<'select' | 'preview'>('select');
  const userAvatar = useAppConfig((s) => s.avatar);
  const narrow = useNarrow();
  const picture = useRef<HTMLDivElement>(null);

  const chosenRecords = [
    ...(includeContext ? session.mask.context : []),
    ...offered.filter((i) => selected.has(i)).map((i) => session.messages[i]),
  ];
  const chosen = chosenRecords.map((m) => ({
    role: m.role,
    text: messageText(m),
    ...(includeReasoning && m.reasoning ? { reasoning: m.reasoning } : {}),
  }));
  const topic = session.topic;
  const markdown = exportAsMarkdown(topic, chosen, exportTexts());
  const json = JSON.stringify(exportAsJson(topic, chosen, exportTexts()));

  const textFile =
    format === 'json'
      ? { name: `${topic}.json`, body: json }
      : { name: `${topic}.md`, body: markdown };
  const copy = () => {
    if (format !== 'image') void copyToClipboard(textFile.body);
    else if (picture.current) void copyImage(picture.current);
  };
  const download = () => {
    if (format !== 'image') void saveTextFile(textFile.name, textFile.body);
    else if (picture.current) void downloadImage(picture.current, topic);
  };

  return (
    <Modal
      title={Locale.Export.Title}
      onClose={onClose}
      wide
      testId="export-dialog"
      footer={Locale.Exporter.Description.Title}
      actions={
        step === 'select' ? (
          <button
            className={`${uiStyles.button} ${uiStyles.primary}`}
            onClick={() => setStep('preview')}
          >
            {Locale.Export.Steps.Preview}
          </button>
        ) : (
          <>
            <button className={uiStyles.button} onClick={() => setStep('select')}>
              {Locale.Export.Steps.Select}
            </button>
            <ExportShareButton
              messages={() => chosen.map((m) => ({ role: m.role, content: m.text }))}
            />
            {!(format === 'image' && narrow) && (
              <button className={uiStyles.button} onClick={copy}>
                {Locale.Export.Copy}
              </button>
            )}
            <button className={`${uiStyles.button} ${uiStyles.primary}`} onClick={download}>
              {Locale.Export.Download}
            </button>
          </>
        )
      }
    >
      {step === 'select' ? (
        <>
          <label className={styles.field}>
            <span>
              <strong>{Locale.Export.Format.Title}</strong>
            </span>
            <select value={format} onChange={(e) => setFormat(e.currentTarget.value as Format)}>
              {FORMATS.map((f) => (
                <option key={f} value={f}>
                  {f}
                </option>
              ))}
            </select>
          </label>
          <label className={styles.switchRow}>
            <span>{Locale.Export.IncludeContext.Title}</span>
            <input
              type="checkbox"
              checked={includeContext}
              onChange={(e) => setIncludeContext(e.currentTarget.checked)}
            />
          </label>
          {chosenRecords.some((m) => m.reasoning) && (
            <label className={styles.switchRow}>
              <span>{Locale.Export.IncludeReasoning.Title}</span>
              <input
                type="checkbox"
                checked={includeReasoning}
                data-testid="export-include-reasoning"
                onChange={(e) => setIncludeReasoning(e.currentTarget.checked)}
              />
            </label>
          )}
          <ExportMessageSelector
            messages={session.messages}
            offered={offered}
            selected={selected}
            onChange={setSelected}
          />
        </>
      ) : format === 'image' ? (
        <ExportImagePreview
          ref={picture}
          messages={chosenRecords}
          topic={topic}
          model={session.mask.modelConfig.model}
          userAvatar={userAvatar}
          botAvatar={session.mask.avatar}
        />
      ) : format === 'text' ? (
        <Markdown content={markdown} />
      ) : (
        <div onClick={() => void copyToClipboard(json)}>
          <Markdown content={'```json\n' + JSON.stringify(JSON.parse(json), null, 2) + '\n```'} />
        </div>
      )}
    </Modal>
  );
}
