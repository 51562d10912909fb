import type { ReactNode } from 'react';
import styles from './settings.module.css';

interface ListProps {
  children: ReactNode;
  id?: string;
  testId?: string;
}

/** A group of rows, drawn as one card. */
export function List({ children, id, testId }: ListProps) {
  return (
    <section className={styles.list} id={id} data-testid={testId}>
      {children}
    </section>
  );
}

interface ListRowProps {
  title: ReactNode;
  subTitle?: ReactNode;
  children?: ReactNode;
  /** Puts the control under the texts, for wide controls such as long text fields. */
  vertical?: boolean;
  testId?: string;
}

/** One settings row: its texts on the left and its control on the right. */
export function ListRow({ title, subTitle, children, vertical, testId }: ListRowProps) {
  return (
    <div className={`${styles.row} ${vertical ? styles.rowVertical : ''}`} data-testid={testId}>
      <div className={styles.rowText}>
        <div className={styles.rowTitle}>{title}</div>
        {subTitle && <div className={styles.rowSubTitle}>{subTitle}</div>}
      </div>
      {children !== undefined && <div className={styles.rowControl}>{children}</div>}
    </div>
  );
}
