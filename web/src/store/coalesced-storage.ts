import type { PersistStorage, StorageValue } from 'zustand/middleware';
import type { RecordLayout, RecordWrite } from './session-records';

/** Text storage underneath; the load guard is applied here, before a write reaches it. */
export interface TextStorage {
  getItem(key: string): Promise<string | null>;
  setItem(key: string, text: string): Promise<void>;
  removeItem(key: string): Promise<void>;
  /** The second copy of a key, tried when the first cannot be read. */
  getMirror?(key: string): Promise<string | null>;
  /** Several keys at once, in order; null for a key that holds nothing. */
  getItems?(keys: string[]): Promise<(string | null)[]>;
  /** Several keys stored and removed together; false when the first copy did not take them. */
  setItems?(entries: [string, string][], removed: string[]): Promise<boolean>;
}

/** Told about a stored text that cannot be read, before anything may overwrite it. */
export type UnreadableHandler = (key: string, text: string) => Promise<void>;

/** A stored envelope, or nothing when the text is not one (torn by a crash, or foreign). */
function parseEnvelope<S>(text: string): StorageValue<S> | undefined {
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value)
      ? (value as StorageValue<S>)
      : undefined;
  } catch {
    return undefined;
  }
}

type Timer = ReturnType<typeof setTimeout>;

/** How much of the page's time writing one store may take while its data keeps changing. */
const WRITE_SHARE = 0.2;

/**
 * Persisted-store storage that writes a store's change at once and then pauses that store's
 * writes for a moment, writing only its latest state when the pause ends. Serialising a large
 * chat history takes a noticeable time on the page's thread, and a streaming reply changes it
 * several times a second: writing each change would freeze the window and queue up stale
 * copies, while a single change (a setting) must not wait, or a program ended right after it
 * loses it. The pause grows with the measured cost of a write, so a store's writes take at
 * most about a fifth of the page's time.
 */
export class CoalescedJsonStorage<S> implements PersistStorage<S> {
  private readonly pending = new Map<string, StorageValue<S>>();
  private readonly timers = new Map<string, Timer>();
  private readonly writes = new Map<string, Promise<void>>();
  private readonly costMs = new Map<string, number>();
  private closed = false;

  constructor(
    private readonly target: TextStorage,
    private readonly minDelayMs = 250,
    private readonly onUnreadable: UnreadableHandler = async () => {},
    /** Stores kept as several records rather than one text, by name. */
    private readonly layouts: ReadonlyMap<string, RecordLayout> = new Map(),
  ) {}

  /**
   * The stored envelope; an unreadable copy is handed to `onUnreadable` and the second copy
   * tried. Rejects when neither can be read, so the store starts without loaded data.
   */
  async getItem(name: string): Promise<StorageValue<S> | null> {
    const value = await this.readEnvelope(name);
    const layout = this.layoutOf(name);
    const { getItems } = this.target;
    if (!value || !layout || !getItems) return value;
    return (await layout.join(
      name,
      value,
      (keys) => getItems.call(this.target, keys),
      this.onUnreadable,
    )) as StorageValue<S>;
  }

  private async readEnvelope(name: string): Promise<StorageValue<S> | null> {
    const text = await this.target.getItem(name);
    if (text === null) return null;
    const value = parseEnvelope<S>(text);
    if (value) return value;
    await this.onUnreadable(name, text);
    const mirror = (await this.target.getMirror?.(name)) ?? null;
    if (mirror !== null && mirror !== text) {
      const fromMirror = parseEnvelope<S>(mirror);
      if (fromMirror) return fromMirror;
      await this.onUnreadable(name, mirror);
    }
    throw new Error(`stored data of ${name} cannot be read`);
  }

  setItem(name: string, value: StorageValue<S>): void {
    if (this.closed) return;
    // Writes of the initial data before the stored data has been loaded would erase it.
    const state = value.state as { _hasHydrated?: unknown } | undefined;
    if (state?._hasHydrated !== true) {
      console.log('skip setItem', name);
      return;
    }
    this.pending.set(name, value);
    // After a quiet spell a change is written at once; during a store's pause after a write,
    // changes wait for the pause to end and only the latest is written.
    if (!this.timers.has(name)) void this.flush(name);
  }

  async removeItem(name: string): Promise<void> {
    this.cancel(name);
    await this.writes.get(name);
    const layout = this.layoutOf(name);
    if (layout && this.target.setItems) {
      const keys = layout.keys(name);
      layout.forget(name);
      await this.target.setItems([], [...new Set([name, ...keys])]);
      return;
    }
    await this.target.removeItem(name);
  }

  /** Writes a store's held-back state now; resolves once it (and earlier writes) are stored. */
  async flush(name: string): Promise<void> {
    const value = this.pending.get(name);
    if (value === undefined || this.closed) return this.writes.get(name);
    this.pending.delete(name);
    const timer = this.timers.get(name);
    if (timer !== undefined) clearTimeout(timer);

    const started = performance.now();
    const layout = this.layoutOf(name);
    let records: RecordWrite;
    try {
      records = layout
        ? layout.split(name, value as StorageValue<unknown>)
        : { entries: [[name, JSON.stringify(value)]], removed: [] };
    } catch (error) {
      layout?.forget(name);
      console.error('[KivoAPI] không tuần tự hoá được store', name, error);
      return this.writes.get(name);
    }
    this.costMs.set(name, performance.now() - started);
    this.timers.set(
      name,
      setTimeout(() => {
        this.timers.delete(name);
        if (this.pending.has(name)) void this.flush(name);
      }, this.delayFor(name)),
    );

    // One write at a time per store, in order, so an older copy never lands last.
    const previous = this.writes.get(name) ?? Promise.resolve();
    const write = previous.then(() => this.store(name, records, layout));
    this.writes.set(name, write);
    try {
      await write;
    } finally {
      if (this.writes.get(name) === write) this.writes.delete(name);
    }
  }

  private async store(name: string, records: RecordWrite, layout?: RecordLayout): Promise<void> {
    if (!layout) {
      const [[, text]] = records.entries;
      return this.target.setItem(name, text);
    }
    if (records.entries.length === 0 && records.removed.length === 0) return;
    if (!(await this.target.setItems?.(records.entries, records.removed))) layout.forget(name);
  }

  /** A store's layout, when the storage underneath can write several records together. */
  private layoutOf(name: string): RecordLayout | undefined {
    return this.target.setItems && this.target.getItems ? this.layouts.get(name) : undefined;
  }

  async flushAll(): Promise<void> {
    const names = new Set([...this.pending.keys(), ...this.writes.keys()]);
    await Promise.all([...names].map((name) => this.flush(name)));
  }

  /** Drops every held-back write and refuses new ones: the data is about to be erased. */
  close(): void {
    this.closed = true;
    for (const name of [...this.timers.keys()]) this.cancel(name);
  }

  private cancel(name: string): void {
    const timer = this.timers.get(name);
    if (timer !== undefined) clearTimeout(timer);
    this.timers.delete(name);
    this.pending.delete(name);
  }

  private delayFor(name: string): number {
    const cost = this.costMs.get(name) ?? 0;
    return Math.max(this.minDelayMs, cost / WRITE_SHARE);
  }
}
