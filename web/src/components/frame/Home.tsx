import { lazy, Suspense, useCallback, useEffect, useState } from 'react';
import { Navigate, Route, Routes, useLocation } from 'react-router-dom';
import { isDesktopApp } from '../../host';
import { configureChatEffects, useAppConfig, useChatStore } from '../../store';
import { serviceFileEffects } from '../../store/file-sync';
import { isComposing } from '../../utils/shortcut-keys';
import { ConfirmHost } from '../ui/ConfirmHost';
import { showToast } from '../ui/toast-store';
import { Toaster } from '../ui/Toaster';
import { ChatPanel } from './ChatPanel';
import { OPEN_CHAT_PANEL_EVENT, TOGGLE_CHAT_PANEL_EVENT } from './chat-panel-events';
import { ErrorBoundary } from './ErrorBoundary';
import { Loading } from './Loading';
import { usePageSetup } from './page-setup';
import { Sidebar } from './Sidebar';
import { ShortcutSheet } from './ShortcutSheet';
import { SidebarRail } from './SidebarRail';
import { useAppShortcuts } from './use-app-shortcuts';
import { useDesktopWindow } from './use-desktop-window';
import { useNarrow } from './use-narrow';
import styles from './frame.module.css';

// The stores report to the user through the interface's toasts and reach the service's files.
configureChatEffects({ showToast, ...serviceFileEffects });

const Chat = lazy(() => import('../chat/Chat').then((m) => ({ default: m.Chat })));
const NewChat = lazy(() => import('../new-chat/NewChat').then((m) => ({ default: m.NewChat })));
const SearchChat = lazy(() =>
  import('../search/SearchChat').then((m) => ({ default: m.SearchChat })),
);
const Settings = lazy(() => import('../settings/Settings').then((m) => ({ default: m.Settings })));
const Artifacts = lazy(() =>
  import('../markdown/Artifacts').then((m) => ({ default: m.Artifacts })),
);
const Sd = lazy(() => import('../sd/Sd').then((m) => ({ default: m.Sd })));
const SD_PATHS = ['/sd', '/sd-new'];

function useChatPanel() {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    const toggle = () => setOpen((o) => !o);
    const show = () => setOpen(true);
    window.addEventListener(TOGGLE_CHAT_PANEL_EVENT, toggle);
    window.addEventListener(OPEN_CHAT_PANEL_EVENT, show);
    return () => {
      window.removeEventListener(TOGGLE_CHAT_PANEL_EVENT, toggle);
      window.removeEventListener(OPEN_CHAT_PANEL_EVENT, show);
    };
  }, []);
  const close = useCallback(() => setOpen(false), []);
  return { open, close };
}

function useSessionSwitchKeys() {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (isComposing(e) || !(e.altKey || e.ctrlKey) || e.shiftKey) return;
      if (e.key !== 'ArrowUp' && e.key !== 'ArrowDown') return;
      e.preventDefault();
      useChatStore.getState().nextSession(e.key === 'ArrowUp' ? -1 : 1);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}

function WorkingArea() {
  return (
    <Suspense fallback={<Loading noLogo />}>
      <Routes>
        <Route path="/new-chat" element={<NewChat />} />
        <Route path="/search-chat" element={<SearchChat />} />
        <Route path="/settings" element={<Settings />} />
        <Route path="/auth" element={<Navigate to="/settings" replace />} />
        <Route path="*" element={<Chat />} />
      </Routes>
    </Suspense>
  );
}

function Frame() {
  const narrow = useNarrow();
  const tightBorder = useAppConfig((s) => s.tightBorder);
  const panel = useChatPanel();
  useSessionSwitchKeys();
  useAppShortcuts();
  useDesktopWindow();
  const tight = isDesktopApp() || (tightBorder && !narrow);

  return (
    <div
      className={`${styles.container} ${tight ? styles.tight : ''} ${narrow ? styles.narrow : ''}`}
    >
      {narrow ? <SidebarRail panelOpen={panel.open} /> : <Sidebar />}
      <main id="app-body" className={styles.body}>
        <WorkingArea />
      </main>
      <ChatPanel open={panel.open} onClose={panel.close} />
      <ShortcutSheet />
    </div>
  );
}

/**
 * Picks the screen for the address: the Stability image page, the bare artifact page, or the
 * frame with its screens.
 */
export function Home() {
  const { pathname } = useLocation();
  usePageSetup();
  return (
    <ErrorBoundary>
      {SD_PATHS.includes(pathname) ? (
        <Suspense fallback={<Loading />}>
          <Sd />
        </Suspense>
      ) : pathname.includes('/artifacts') ? (
        <Suspense fallback={<Loading />}>
          <Routes>
            <Route path="/artifacts/:id" element={<Artifacts />} />
          </Routes>
        </Suspense>
      ) : (
        <Frame />
      )}
      <Toaster />
      <ConfirmHost />
    </ErrorBoundary>
  );
}
