import { StartScreen } from './components/StartScreen';

export function App() {
  return <StartScreen />;
}
