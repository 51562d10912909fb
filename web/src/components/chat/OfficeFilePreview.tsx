import { useEffect, useState } from 'react';
import Locale from '../../locales';
import { copyToClipboard } from '../markdown/clipboard';
import { CopyIcon, DownIcon } from '../ui/icons';
import { escapeHtml, highlightCode } from './office-highlight';
import styles from './OfficeFile.module.css';

const FOLDED_LINES = 24;

interface Props {
  filename: string;
  language?: string;
  text: string;
  onDownload: () => void;
}

function linesOf(text: string): string[] {
  const lines = text.split('\n');
  // A final line break ends the last line; it does not start another.
  if (lines.length > 1 && lines.at(-1) === '') lines.pop();
  return lines;
}

/** The source of a created code file, coloured, folded after 24 lines. */
export function OfficeFilePreview({ filename, language, text, onDownload }: Props) {
  const [expanded, setExpanded] = useState(false);
  const lines = linesOf(text);
  const foldable = lines.length > FOLDED_LINES;
  const shown = foldable && !expanded ? lines.slice(0, FOLDED_LINES).join('\n') : lines.join('\n');
  // The coloured HTML of what is shown; until it is ready the text shows plain.
  const [coloured, setColoured] = useState<{ source: string; html: string }>();
  const source = `${language ?? ''}\u0000${shown}`;
  const html = coloured?.source === source ? coloured.html : escapeHtml(shown);

  useEffect(() => {
    let current = true;
    void highlightCode(shown, language).then((result) => {
      if (current) setColoured({ source: `${language ?? ''}\u0000${shown}`, html: result });
    });
    return () => {
      current = false;
    };
  }, [shown, language]);

  return (
    <div className={styles.preview} data-testid="office-file-preview">
      <div className={styles.previewHeader}>
        <span className={styles.previewName}>{filename}</span>
        {language && <span className={styles.previewTag}>{language}</span>}
        <span className={styles.previewTag} data-testid="office-preview-lines">
          {Locale.KivoAPI.OfficeFile.Lines(lines.length)}
        </span>
        <span className={styles.spacer} />
        <button
          className={styles.previewAction}
          onClick={() => void copyToClipboard(text)}
          title={Locale.KivoAPI.OfficeFile.Copy}
          data-testid="office-preview-copy"
        >
          <CopyIcon width={13} height={13} />
          <span>{Locale.KivoAPI.OfficeFile.Copy}</span>
        </button>
        <button
          className={styles.previewAction}
          onClick={onDownload}
          title={Locale.KivoAPI.OfficeFile.Download}
        >
          <DownIcon width={13} height={13} />
          <span>{Locale.KivoAPI.OfficeFile.Download}</span>
        </button>
      </div>
      <pre className={styles.previewBody}>
        <code
          className={`hljs${language ? ` language-${language}` : ''}`}
          data-testid="office-preview-code"
          dangerouslySetInnerHTML={{ __html: html }}
        />
      </pre>
      {foldable && (
        <button
          className={styles.fold}
          onClick={() => setExpanded(!expanded)}
          data-testid="office-preview-toggle"
        >
          {expanded
            ? Locale.KivoAPI.OfficeFile.Collapse
            : Locale.KivoAPI.OfficeFile.Expand(lines.length - FOLDED_LINES)}
        </button>
      )}
    </div>
  );
}
