import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useLocation, useNavigate, useSearchParams } from 'react-router-dom';
import Locale from '../../locales';
import { loadBuiltinMasks, useAppConfig, useMaskStore } from '../../store';
import { openNewSession } from '../../store/new-session';
import type { Mask } from '../../store/chat-records';
import { showConfirm } from '../ui/confirm-store';
import { buildMaskGrid, maskGridSize } from './mask-grid';
import { findLinkedMask } from './mask-link';
import { MaskAvatar } from './MaskAvatar';
import styles from './new-chat.module.css';

export const START_CHAT_DELAY_MS = 10;
const DECORATIVE_EMOJI = ['1f606', '1f916', '1f479'];

function measureAppBody(): { width: number; height: number } {
  const rect = document.getElementById('app-body')?.getBoundingClientRect();
  // Before layout (or outside the frame) the window stands in for the body.
  return {
    width: rect?.width || window.innerWidth,
    height: rect?.height || window.innerHeight,
  };
}

function useAppBodySize() {
  const [size, setSize] = useState(measureAppBody);
  useEffect(() => {
    const onResize = () => setSize(measureAppBody());
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return size;
}

/** Every mask on offer, redrawn when masks.json arrives or the settings it depends on change. */
function useOfferedMasks(): Mask[] {
  const [builtinsLoaded, setBuiltinsLoaded] = useState(false);
  useEffect(() => {
    let mounted = true;
    void loadBuiltinMasks().then(() => mounted && setBuiltinsLoaded(true));
    return () => {
      mounted = false;
    };
  }, []);
  const userMasks = useMaskStore((s) => s.masks);
  const modelConfig = useAppConfig((s) => s.modelConfig);
  const hideBuiltinMasks = useAppConfig((s) => s.hideBuiltinMasks);
  return useMemo(
    () => useMaskStore.getState().getAll(),
    // getAll reads these from the stores; they are listed so that the list follows them.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [builtinsLoaded, userMasks, modelConfig, hideBuiltinMasks],
  );
}

/** Starts the chat that a "?mask=<id>" link asks for, once, and takes the query away. */
function useMaskLinkCommand(startChat: (mask?: Mask) => void) {
  const [params, setParams] = useSearchParams();
  const handled = useRef(false);
  const id = params.get('mask');
  useEffect(() => {
    if (id === null) {
      handled.current = false; // ready for the next link
      return;
    }
    if (handled.current) return;
    handled.current = true;
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.delete('mask');
        return next;
      },
      { replace: true },
    );
    findLinkedMask(id)
      .then(startChat)
      .catch((error) => {
        console.error(`[New Chat] failed to create chat from mask id=${id}`, error);
      });
  }, [id, setParams, startChat]);
}

/** The mask picker that opens a new chat. */
export function NewChat() {
  const navigate = useNavigate();
  const location = useLocation();
  const fromHome = Boolean((location.state as { fromHome?: boolean } | null)?.fromHome);

  const startChat = useCallback(
    (mask?: Mask) => {
      setTimeout(() => {
        openNewSession(mask);
        navigate('/chat');
      }, START_CHAT_DELAY_MS);
    },
    [navigate],
  );
  useMaskLinkCommand(startChat);

  const masks = useOfferedMasks();
  const { width, height } = useAppBodySize();
  const grid = useMemo(() => {
    const { columns, rows } = maskGridSize(width, height);
    return buildMaskGrid(masks, columns, rows);
  }, [masks, width, height]);

  const wallRef = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const wall = wallRef.current;
    if (wall) wall.scrollLeft = (wall.scrollWidth - wall.clientWidth) / 2;
  }, [grid]);

  const neverShowAgain = async () => {
    if (!(await showConfirm(Locale.NewChat.ConfirmNoShow))) return;
    startChat();
    useAppConfig.getState().update((config) => void (config.dontShowMaskSplashScreen = true));
  };

  return (
    <div className={styles.page} data-testid="new-chat-page">
      <header className={styles.header}>
        <button className={styles.textButton} onClick={() => navigate('/')}>
          <span aria-hidden="true">←</span>
          {Locale.NewChat.Return}
        </button>
        {!fromHome && (
          <button className={styles.textButton} onClick={() => void neverShowAgain()}>
            {Locale.NewChat.NotShow}
          </button>
        )}
      </header>

      <section className={styles.intro}>
        <div className={styles.cards} aria-hidden="true">
          {DECORATIVE_EMOJI.map((code) => (
            <div key={code} className={styles.card}>
              <MaskAvatar avatar={code} size={24} />
            </div>
          ))}
        </div>
        <h1 className={styles.title}>{Locale.NewChat.Title}</h1>
        <p className={styles.subtitle}>{Locale.NewChat.SubTitle}</p>
        <button className={styles.skip} data-testid="new-chat-skip" onClick={() => startChat()}>
          {Locale.NewChat.Skip}
        </button>
      </section>

      <div className={styles.wall} ref={wallRef} data-testid="mask-wall">
        {grid.map((row, r) => (
          <div key={r} className={styles.row}>
            {row.map((mask, c) => (
              <button
                key={c}
                className={styles.cell}
                title={mask.name}
                data-testid="mask-cell"
                onClick={() => startChat(mask)}
              >
                <MaskAvatar avatar={mask.avatar} />
                <span className={styles.cellName}>{mask.name}</span>
              </button>
            ))}
          </div>
        ))}
      </div>
    </div>
  );
}
