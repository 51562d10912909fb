import styles from './new-chat.module.css';

/** The emoji of an avatar code such as "2328-fe0f" (its code points in hex), or null. */
export function emojiFromCode(code: string): string | null {
  const parts = code.split('-');
  if (parts.some((part) => !/^[0-9a-f]{1,6}$/i.test(part))) return null;
  try {
    return String.fromCodePoint(...parts.map((part) => parseInt(part, 16)));
  } catch {
    return null; // beyond the last code point
  }
}

interface Props {
  avatar: string;
  size?: number;
}

/** A mask's emoji, or the service's icon for the default bot avatar and unreadable codes. */
export function MaskAvatar({ avatar, size = 18 }: Props) {
  const emoji = avatar === 'gpt-bot' ? null : emojiFromCode(avatar);
  if (emoji === null) {
    return (
      <img className={styles.botIcon} src="/kivoapi-icon.svg" alt="" width={size} height={size} />
    );
  }
  return (
    <span className={styles.emoji} style={{ fontSize: size }} aria-hidden="true">
      {emoji}
    </span>
  );
}
