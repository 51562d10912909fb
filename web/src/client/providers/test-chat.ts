// Runs one chat call of a provider client against a scripted host and collects what the
// caller is told.
import {
  ClientApi,
  type ChatCallConfig,
  type ChatRequest,
  type RequestMessage,
  type ToolCallInfo,
} from '../api';
import '../register-clients';
import type { ClientKind } from '../providers';
import type { RequestContext } from '../request-context';

export interface ChatOutcome {
  text: unknown;
  status?: number;
  errors: string[];
  updates: string[];
  thinking: boolean[];
  after: ToolCallInfo[];
}

export async function chatThrough(
  kind: ClientKind,
  context: RequestContext,
  messages: RequestMessage[],
  config: ChatCallConfig,
  extra: Partial<ChatRequest> = {},
): Promise<ChatOutcome> {
  const outcome: ChatOutcome = {
    text: undefined,
    errors: [],
    updates: [],
    thinking: [],
    after: [],
  };
  await new Promise<void>((resolve) => {
    let finished = false;
    const settle = () => {
      if (finished) return;
      finished = true;
      // The reveal reports an empty answer one frame after the finish.
      setTimeout(resolve, 60);
    };
    void new ClientApi(kind, context).llm.chat({
      messages,
      config,
      onUpdate: (text) => outcome.updates.push(text),
      onThinking: (flag) => outcome.thinking.push(flag),
      onAfterTool: (call) => outcome.after.push(call),
      onFinish: (text, response) => {
        outcome.text = text;
        outcome.status = response?.status;
        settle();
      },
      onError: (error) => {
        outcome.errors.push(error.message);
        settle();
      },
      ...extra,
    });
  });
  return outcome;
}
