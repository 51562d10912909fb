import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import Locale from '../../locales';
import { SearchService, usePromptStore } from '../../store/prompt';
import { settle, whenHydrated } from '../../utils/test-page';
import { PromptGroup } from './PromptGroup';

const P = Locale.Settings.Prompt;
const BUILTIN = [
  { id: 'b1', title: 'Translator', content: 'Translate everything into French', createdAt: 1 },
  { id: 'b2', title: 'Code Reviewer', content: 'Review the code for bugs', createdAt: 1 },
];

beforeAll(async () => {
  await whenHydrated(usePromptStore);
  await settle();
});

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  usePromptStore.setState({ prompts: {} });
  SearchService.ready = false;
  SearchService.init(BUILTIN, []);
  SearchService.count.builtin = BUILTIN.length;
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const listDialog = () => screen.getByTestId('prompt-list');
const editDialog = () => screen.getByTestId('prompt-edit');
const rowTitles = () =>
  within(listDialog())
    .queryAllByTestId('prompt-row')
    .map((row) => row.firstElementChild?.firstElementChild?.textContent);

function openList() {
  render(<PromptGroup />);
  fireEvent.click(screen.getByRole('button', { name: P.Edit }));
}

describe('prompt list dialog', () => {
  it('adds a prompt, edits it, finds it, and deletes it', () => {
    openList();
    expect(rowTitles()).toEqual(['Translator', 'Code Reviewer']);

    fireEvent.click(within(listDialog()).getByRole('button', { name: new RegExp(P.Modal.Add) }));
    const [title, content] = within(editDialog()).getAllByRole('textbox') as HTMLInputElement[];
    expect([title.value, content.value]).toEqual([P.NewPrompt.Title, P.NewPrompt.Content]);
    fireEvent.change(title, { target: { value: 'Greeting' } });
    fireEvent.change(content, { target: { value: 'Say hello politely' } });
    fireEvent.click(within(editDialog()).getByRole('button', { name: Locale.UI.Confirm }));
    expect(screen.queryByTestId('prompt-edit')).toBeNull();

    // The user's prompts come first.
    expect(rowTitles()).toEqual(['Greeting', 'Translator', 'Code Reviewer']);
    expect(usePromptStore.getState().getUserPrompts()).toMatchObject([
      { title: 'Greeting', content: 'Say hello politely', isUser: true },
    ]);
    expect(screen.getByText(P.ListCount(2, 1))).toBeTruthy();

    fireEvent.change(within(listDialog()).getByLabelText(P.Modal.Search), {
      target: { value: 'Greeting' },
    });
    expect(rowTitles()[0]).toBe('Greeting');
    expect(rowTitles()).not.toContain('Code Reviewer');

    const greeting = within(listDialog()).getAllByTestId('prompt-row')[0];
    fireEvent.click(within(greeting).getByRole('button', { name: P.Modal.Delete }));
    expect(usePromptStore.getState().getUserPrompts()).toEqual([]);
    expect(rowTitles()).not.toContain('Greeting');
    expect(screen.getByText(P.ListCount(2, 0))).toBeTruthy();
  });

  it('edits a user prompt again from its row', () => {
    const id = usePromptStore.getState().add({ title: 'Old', content: 'Old content' });
    openList();
    const row = within(listDialog()).getAllByTestId('prompt-row')[0];
    fireEvent.click(within(row).getByRole('button', { name: P.Edit }));
    fireEvent.change(within(editDialog()).getAllByRole('textbox')[1], {
      target: { value: 'New content' },
    });
    expect(usePromptStore.getState().get(id)?.content).toBe('New content');
  });

  it('shows built-in prompts read-only, without a delete button', async () => {
    openList();
    const builtin = within(listDialog()).getAllByTestId('prompt-row')[0];
    expect(within(builtin).queryByRole('button', { name: P.Modal.Delete })).toBeNull();
    expect(within(builtin).queryByRole('button', { name: P.Edit })).toBeNull();

    fireEvent.click(within(builtin).getByRole('button', { name: P.Modal.View }));
    const fields = within(editDialog()).getAllByRole('textbox') as HTMLInputElement[];
    expect(fields.map((f) => [f.value, f.readOnly])).toEqual([
      ['Translator', true],
      ['Translate everything into French', true],
    ]);
    fireEvent.change(fields[0], { target: { value: 'Changed' } });
    await act(() => settle());
    expect(usePromptStore.getState().getUserPrompts()).toEqual([]);
  });
});
