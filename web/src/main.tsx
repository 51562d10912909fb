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
}
