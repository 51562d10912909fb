import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAccessStore } from '../../store';
import { pickExamples } from '../../store/example-prompts';
import { SearchService, type Prompt } from '../../store/prompt-search';
import { WelcomeState } from './WelcomeState';

vi.mock('../account/connect-action', () => ({ connectAccount: vi.fn(async () => {}) }));
const { connectAccount } = await import('../account/connect-action');

const library: Prompt[] = Array.from({ length: 45 }, (_, i) => ({
  id: `p${i}`,
  title: `Prompt ${i}`,
  content: `Act as helper ${i}`,
  createdAt: 0,
}));

beforeEach(() => {
  SearchService.builtinPrompts = library;
});
afterEach(() => {
  cleanup();
  SearchService.builtinPrompts = [];
  useAccessStore.setState({ kivoapiToken: '' });
});

describe('the welcome of an empty chat', () => {
  it('asks to connect first, and the button starts the sign-in', () => {
    useAccessStore.setState({ kivoapiToken: '' });
    render(<WelcomeState onPickPrompt={() => {}} />);
    expect(screen.queryByTestId('welcome-example')).toBeNull();
    fireEvent.click(screen.getByTestId('welcome-connect'));
    expect(connectAccount).toHaveBeenCalled();
  });

  it('offers examples once connected, and a chosen one fills the input box', async () => {
    useAccessStore.setState({ kivoapiToken: 'tok' });
    const picked = vi.fn();
    render(<WelcomeState onPickPrompt={picked} />);
    const examples = await screen.findAllByTestId('welcome-example');
    expect(examples.map((e) => e.textContent)).toEqual([
      'Prompt 0',
      'Prompt 10',
      'Prompt 20',
      'Prompt 30',
    ]);
    expect(screen.queryByTestId('welcome-connect')).toBeNull();
    fireEvent.click(examples[1]);
    expect(picked).toHaveBeenCalledWith('Act as helper 10');
  });

  it('takes fewer examples from a short library', () => {
    expect(pickExamples(library.slice(0, 12)).map((p) => p.id)).toEqual(['p0', 'p10']);
    expect(pickExamples([])).toEqual([]);
  });
});
