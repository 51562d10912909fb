import { HashRouter } from 'react-router-dom';
import { Home } from './components/frame/Home';

export function App() {
  return (
    <HashRouter>
      <Home />
    </HashRouter>
  );
}
