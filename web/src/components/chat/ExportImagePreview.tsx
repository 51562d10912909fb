import { forwardRef } from 'react';
import { hostConfig } from '../../host';
import Locale, { getISOLang } from '../../locales';
import { messageImageUrls, messageText, type MessageRecord } from '../../store';
import { displayDate } from '../../utils/display-date';
import { Markdown } from '../markdown/Markdown';
import { MaskAvatar } from '../new-chat/MaskAvatar';
import styles from './ExportImagePreview.module.css';

import { APP_NAME } from '../../constants';

/** The host name of the service's web site, e.g. "kivoapi.com". */
export function serviceSiteName(origin = hostConfig().serviceOrigin): string {
  try {
    return new URL(origin).host;
  } catch {
    return origin;
  }
}

interface Props {
  messages: MessageRecord[];
  topic: string;
  model: string;
  userAvatar: string;
  botAvatar: string;
}

/** The conversation laid out as the exported picture is drawn from it. */
export const ExportImagePreview = forwardRef<HTMLDivElement, Props>(function ExportImagePreview(
  { messages, topic, model, userAvatar, botAvatar },
  ref,
) {
  const last = messages.at(-1)?.date;
  const time = last ? displayDate(last, getISOLang()) : new Date().toLocaleString(getISOLang());
  return (
    <div ref={ref} className={styles.picture} data-testid="export-image-preview">
      <div className={styles.header}>
        <div>
          <div className={styles.appName}>{APP_NAME}</div>
          <div className={styles.siteName}>{serviceSiteName()}</div>
        </div>
        <div className={styles.avatars}>
          <MaskAvatar avatar={userAvatar} size={28} />
          <span>+</span>
          <MaskAvatar avatar={botAvatar} size={28} />
        </div>
      </div>
      <div className={styles.facts}>
        <span>
          {Locale.Exporter.Model}: {model}
        </span>
        <span>
          {Locale.Exporter.Messages}: {messages.length}
        </span>
        <span>
          {Locale.Exporter.Topic}: {topic}
        </span>
        <span>
          {Locale.Exporter.Time}: {time}
        </span>
      </div>
      {messages.map((message, index) => {
        const isUser = message.role === 'user';
        const images = messageImageUrls(message);
        return (
          <div
            key={`${message.id}-${index}`}
            className={`${styles.message} ${isUser ? styles.user : ''}`}
            data-role={message.role}
          >
            <div className={styles.avatar}>
              <MaskAvatar avatar={isUser ? userAvatar : botAvatar} size={24} />
            </div>
            <div className={styles.body}>
              <Markdown content={messageText(message)} />
              {images.length > 0 && (
                <div
                  className={styles.images}
                  style={{ gridTemplateColumns: `repeat(${Math.min(images.length, 3)}, 1fr)` }}
                >
                  {images.map((url, i) => (
                    <img key={i} src={url} alt="" />
                  ))}
                </div>
              )}
            </div>
          </div>
        );
      })}
    </div>
  );
});
