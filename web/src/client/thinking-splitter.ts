// Separates a model's reasoning from its answer. Reasoning arrives either flagged by the
// provider or wrapped in <think> tags inside the content; it never joins the answer, and is
// collected apart so that the reply can show it on its own.

export interface StreamChunk {
  isThinking: boolean;
  content: string;
}

const OPEN_TAG = '<think>';
const CLOSE_TAG = '</think>';

export class ThinkingSplitter {
  private lastThinking = false;
  private insideThinkTag = false;
  private separatorPending = false;
  private hasVisibleText = false;
  /** Reasoning or other hidden text arrived: an answer without visible text is not empty. */
  hadHiddenText = false;
  /** The reasoning text received so far. */
  reasoning = '';

  constructor(
    private readonly onThinking?: (thinking: boolean) => void,
    private readonly onReasoning?: (reasoning: string) => void,
  ) {}

  private addReasoning(text: string): void {
    if (!text) return;
    this.reasoning += text;
    this.onReasoning?.(this.reasoning);
  }

  /** Takes one chunk and returns the text to reveal ("" when nothing is shown). */
  accept(chunk: StreamChunk): string {
    let { isThinking, content } = chunk;
    let hidden = false;

    if (content) {
      const close = content.indexOf(CLOSE_TAG);
      const open = content.indexOf(OPEN_TAG);
      if (close >= 0) {
        const before = content.slice(0, close);
        if (before.trim()) this.hadHiddenText = true;
        // What precedes a closing tag is reasoning, also when the model left out the opening one.
        this.addReasoning(before);
        content = content.slice(close + CLOSE_TAG.length);
        isThinking = false;
        this.insideThinkTag = false;
        hidden = !content.trim();
      } else if (open >= 0) {
        content = content.slice(open + OPEN_TAG.length);
        isThinking = true;
        this.insideThinkTag = true;
        hidden = true;
      } else if (this.insideThinkTag && !isThinking) {
        isThinking = true;
        hidden = true;
      }
    }

    if (!content) {
      this.lastThinking = isThinking;
      this.separatorPending = isThinking;
      if (isThinking) this.onThinking?.(true);
      return '';
    }

    const modeChanged = isThinking !== this.lastThinking;
    this.lastThinking = isThinking;

    if (isThinking || hidden) {
      this.hadHiddenText = true;
      this.separatorPending = true;
      if (isThinking) this.addReasoning(content);
      if (isThinking) this.onThinking?.(true);
      return '';
    }

    let reveal = '';
    if (this.separatorPending || modeChanged) {
      this.separatorPending = false;
      if (this.hasVisibleText) reveal = '\n\n';
    }
    this.hasVisibleText = true;
    this.onThinking?.(false);
    return reveal + content;
  }
}
