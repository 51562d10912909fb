import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import './styles/global.css';
// The stores load, migrate and back up on their own from the first moment,
// without holding the first render.
import './store';
import { loadBuiltinMasks } from './store/mask';
import { startServiceModelSync } from './store/service-account';
import { installPendingWritesFlush } from './utils/pending-writes';

const MESSAGE_WARM_UP_DELAY_MS = 1500;

installPendingWritesFlush();
void loadBuiltinMasks();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
  // The service's model list follows the account: loaded at start when a token
  // is stored and again whenever the token changes.
  startServiceModelSync();
  // Once the first screen is up: the first long chat opened after start took 380-410 ms, most
  // of it code running for the first time, against about 100 ms for every later one.
  setTimeout(() => {
    void import('./components/chat/message-warm-up').then((m) => m.warmUpIfUseful());
  }, MESSAGE_WARM_UP_DELAY_MS);
}
