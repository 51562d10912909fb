import { useMemo, useRef, useState } from 'react';
import Locale from '../../locales';
import { messageText, type SessionRecord } from '../../store';
import {
  exportAsJson,
  exportAsMarkdown,
  selectableIndices,
  type ExportMessage,
} from '../../utils/export-format';
import { copyToClipboard } from '../markdown/clipboard';
import { Markdown } from '../markdown/Markdown';
import { saveTextFile } from '../markdown/save-file';
import { Modal } from '../ui/Modal';
import uiStyles from '../ui/ui.module.css';
import styles from './dialogs.module.css';

type Format = 'text' | 'json';
const LATEST_COUNT = 4;

const exportTexts = () => ({
  fromYou: Locale.Export.MessageFromYou,
  fromBot: Locale.Export.MessageFromBot,
  systemPrefix: Locale.FineTuned.Sysmessage,
});

/** Chooses messages and writes them as Markdown or JSON. */
export function ExportDialog({ session, onClose }: { session: SessionRecord; onClose(): void }) {
  const offered = useMemo(
    () => selectableIndices(session.messages, session.clearContextIndex ?? 0),
    [session.messages, session.clearContextIndex],
  );
  const [selected, setSelected] = useState(() => new Set(offered));
  const [search, setSearch] = useState('');
  const [format, setFormat] = useState<Format>('text');
  const [includeContext, setIncludeContext] = useState(true);
  const [step, setStep] = useState<'select' | 'preview'>('select');
  const lastClicked = useRef<number | null>(null);

  const visible = offered.filter((i) => messageText(session.messages[i]).includes(search));
  const chosen: ExportMessage[] = [
    ...(includeContext ? session.mask.context : []),
    ...offered.filter((i) => selected.has(i)).map((i) => session.messages[i]),
  ].map((m) => ({ role: m.role, text: messageText(m) }));
  const topic = session.topic;
  const markdown = exportAsMarkdown(topic, chosen, exportTexts());
  const json = JSON.stringify(exportAsJson(topic, chosen, exportTexts()));

  const toggle = (index: number, shift: boolean) => {
    const next = new Set(selected);
    if (shift && lastClicked.current !== null) {
      const [a, b] = [lastClicked.current, index].sort((x, y) => x - y);
      offered.filter((i) => i >= a && i <= b).forEach((i) => next.add(i));
    } else if (next.has(index)) next.delete(index);
    else next.add(index);
    lastClicked.current = index;
    setSelected(next);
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
            <button
              className={uiStyles.button}
              onClick={() => void copyToClipboard(format === 'text' ? markdown : json)}
            >
              {Locale.Export.Copy}
            </button>
            <button
              className={`${uiStyles.button} ${uiStyles.primary}`}
              onClick={() =>
                void saveTextFile(
                  `${topic}.${format === 'text' ? 'md' : 'json'}`,
                  format === 'text' ? markdown : json,
                )
              }
            >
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
              <option value="text">text</option>
              <option value="json">json</option>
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
          <div className={styles.selectorBar}>
            <input
              placeholder={Locale.Select.Search}
              value={search}
              onChange={(e) => setSearch(e.currentTarget.value)}
            />
            <button className={uiStyles.button} onClick={() => setSelected(new Set(offered))}>
              {Locale.Select.All}
            </button>
            <button
              className={uiStyles.button}
              onClick={() => setSelected(new Set(offered.slice(-LATEST_COUNT)))}
            >
              {Locale.Select.Latest}
            </button>
            <button className={uiStyles.button} onClick={() => setSelected(new Set())}>
              {Locale.Select.Clear}
            </button>
          </div>
          <div className={styles.selector}>
            {visible.map((index) => {
              const message = session.messages[index];
              return (
                <div
                  key={message.id}
                  className={`${styles.selectItem} ${selected.has(index) ? styles.selectItemOn : ''}`}
                  onClick={(e) => toggle(index, e.shiftKey)}
                >
                  <span className={styles.selectRole}>{message.role}</span>
                  <span className={styles.selectText}>{messageText(message)}</span>
                </div>
              );
            })}
          </div>
        </>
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
