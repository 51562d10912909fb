import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ClientKind } from '../providers';
import { decodeBody, FakeHost, type ScriptedExchange } from '../fake-host';
import type { ToolDefinition } from '../stream-engine';
import { testContext } from '../test-context';
import * as Fixtures from './stream-fixtures';
import { chatThrough } from './test-chat';

const WEATHER_TOOL: ToolDefinition = {
  type: 'function',
  function: {
    name: 'get_weather',
    description: 'The weather of a city',
    parameters: { type: 'object', properties: { city: { type: 'string' } }, required: ['city'] },
  },
};

const stream = (chunks: string[]): ScriptedExchange => ({
  headers: { 'content-type': 'text/event-stream' },
  chunks,
});

let host: FakeHost;
beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

interface RoundCase {
  kind: ClientKind;
  model: string;
  first: string[];
  second: string[];
  tools: unknown;
  appended: unknown[];
  text: string;
}

const cases: [string, RoundCase][] = [
  [
    'Anthropic',
    {
      kind: 'Claude',
      model: 'claude-3-5-sonnet',
      first: Fixtures.CLAUDE_TOOL_STREAM,
      second: Fixtures.CLAUDE_TEXT_STREAM,
      tools: [
        {
          name: 'get_weather',
          description: 'The weather of a city',
          input_schema: WEATHER_TOOL.function!.parameters,
        },
      ],
      appended: [
        {
          role: 'assistant',
          content: [
            { type: 'tool_use', id: 'toolu_01', name: 'get_weather', input: { city: 'Hanoi' } },
          ],
        },
        {
          role: 'user',
          content: [{ type: 'tool_result', tool_use_id: 'toolu_01', content: 'sunny in Hanoi' }],
        },
      ],
      text: 'Checking.Xin chào, world',
    },
  ],
  [
    'Google',
    {
      kind: 'GeminiPro',
      model: 'gemini-1.5-pro',
      first: Fixtures.GEMINI_TOOL_STREAM,
      second: Fixtures.GEMINI_TEXT_STREAM,
      tools: [{ functionDeclarations: [WEATHER_TOOL.function] }],
      appended: [
        {
          role: 'model',
          parts: [{ functionCall: { name: 'get_weather', args: { city: 'Hanoi' } } }],
        },
        {
          role: 'function',
          parts: [
            {
              functionResponse: {
                name: 'get_weather',
                response: { name: 'get_weather', content: 'sunny in Hanoi' },
              },
            },
          ],
        },
      ],
      text: 'Xin chào!',
    },
  ],
];

describe('tool rounds in the provider formats', () => {
  it.each(cases)('%s: runs the called tool and sends its result back', async (_name, c) => {
    host = new FakeHost((_args, i) => stream(i === 0 ? c.first : c.second)).install();
    const weather = vi.fn(async (args: Record<string, unknown>) => ({
      content: `sunny in ${String(args.city)}`,
    }));
    const context = testContext({
      pluginTools: [WEATHER_TOOL],
      pluginFunctions: { get_weather: weather },
    });
    const outcome = await chatThrough(
      c.kind,
      context,
      [{ role: 'user', content: 'weather in Hanoi?' }],
      { model: c.model, stream: true },
    );

    expect(outcome.errors).toEqual([]);
    expect(weather).toHaveBeenCalledWith({ city: 'Hanoi' });
    expect(outcome.after).toMatchObject([{ content: 'sunny in Hanoi', isError: false }]);
    expect(outcome.text).toBe(c.text);
    expect(host.calls).toHaveLength(2);

    const [first, second] = host.calls.map((call) => decodeBody(call) as Record<string, unknown>);
    expect(first.tools).toEqual(c.tools);
    expect(second.tools).toEqual(c.tools);
    const list = (body: Record<string, unknown>) => (body.messages ?? body.contents) as unknown[];
    // The second round sends the first round's conversation followed by the tool round.
    expect(list(second)).toEqual([...list(first), ...c.appended]);
  });

  it('sends no tool list when the mask has no plug-ins', async () => {
    const providers: ClientKind[] = ['Claude', 'GeminiPro'];
    for (const kind of providers) {
      host = new FakeHost(() => stream(Fixtures.GEMINI_TEXT_STREAM)).install();
      await chatThrough(kind, testContext(), [{ role: 'user', content: 'hi' }], {
        model: 'm',
        stream: true,
      });
      expect(decodeBody(host.calls[0])).not.toHaveProperty('tools');
    }
  });
});
