// Streams as each provider sends them, written out by hand from their documented formats: event
// names, comments, keep-alive pings and usage records included, so readers meet what they meet.

const event = (name: string, data: unknown) => `event: ${name}\ndata: ${JSON.stringify(data)}\n\n`;
const data = (value: unknown) =>
  `data: ${typeof value === 'string' ? value : JSON.stringify(value)}\n\n`;

export const CLAUDE_TEXT_STREAM = [
  event('message_start', {
    type: 'message_start',
    message: {
      id: 'msg_1',
      type: 'message',
      role: 'assistant',
      content: [],
      usage: { input_tokens: 9 },
    },
  }),
  event('content_block_start', {
    type: 'content_block_start',
    index: 0,
    content_block: { type: 'text', text: '' },
  }),
  event('ping', { type: 'ping' }),
  event('content_block_delta', {
    type: 'content_block_delta',
    index: 0,
    delta: { type: 'text_delta', text: 'Xin chào' },
  }),
  event('content_block_delta', {
    type: 'content_block_delta',
    index: 0,
    delta: { type: 'text_delta', text: ', world' },
  }),
  event('content_block_stop', { type: 'content_block_stop', index: 0 }),
  event('message_delta', {
    type: 'message_delta',
    delta: { stop_reason: 'end_turn', stop_sequence: null },
    usage: { output_tokens: 4 },
  }),
  event('message_stop', { type: 'message_stop' }),
];

export const CLAUDE_TOOL_STREAM = [
  event('message_start', { type: 'message_start', message: { id: 'msg_2', role: 'assistant' } }),
  event('content_block_start', {
    type: 'content_block_start',
    index: 0,
    content_block: { type: 'text', text: '' },
  }),
  event('content_block_delta', {
    type: 'content_block_delta',
    index: 0,
    delta: { type: 'text_delta', text: 'Checking.' },
  }),
  event('content_block_stop', { type: 'content_block_stop', index: 0 }),
  event('content_block_start', {
    type: 'content_block_start',
    index: 1,
    content_block: { type: 'tool_use', id: 'toolu_01', name: 'get_weather', input: {} },
  }),
  event('content_block_delta', {
    type: 'content_block_delta',
    index: 1,
    delta: { type: 'input_json_delta', partial_json: '' },
  }),
  event('content_block_delta', {
    type: 'content_block_delta',
    index: 1,
    delta: { type: 'input_json_delta', partial_json: '{"city": "Ha' },
  }),
  event('content_block_delta', {
    type: 'content_block_delta',
    index: 1,
    delta: { type: 'input_json_delta', partial_json: 'noi"}' },
  }),
  event('content_block_stop', { type: 'content_block_stop', index: 1 }),
  event('message_delta', { type: 'message_delta', delta: { stop_reason: 'tool_use' } }),
  event('message_stop', { type: 'message_stop' }),
];

export const CLAUDE_REFUSAL_STREAM = [
  event('content_block_delta', {
    type: 'content_block_delta',
    index: 0,
    delta: { type: 'text_delta', text: 'I' },
  }),
  event('message_delta', {
    type: 'message_delta',
    delta: { stop_reason: 'refusal', refusal: 'unsafe request' },
  }),
  event('message_stop', { type: 'message_stop' }),
];

const geminiText = (text: string, finish?: string) =>
  data({
    candidates: [
      {
        content: { parts: [{ text }], role: 'model' },
        index: 0,
        ...(finish && { finishReason: finish }),
      },
    ],
  });

export const GEMINI_TEXT_STREAM = [geminiText('Xin'), geminiText(' chào'), geminiText('!', 'STOP')];

export const GEMINI_TOOL_STREAM = [
  data({
    candidates: [
      {
        content: {
          parts: [{ functionCall: { name: 'get_weather', args: { city: 'Hanoi' } } }],
          role: 'model',
        },
        finishReason: 'STOP',
      },
    ],
  }),
];

export const ERNIE_STREAM = [
  data({ id: 'as-1', object: 'chat.completion', sentence_id: 0, is_end: false, result: 'Xin' }),
  data({ id: 'as-1', object: 'chat.completion', sentence_id: 1, is_end: false, result: ' chào' }),
  data({ id: 'as-1', object: 'chat.completion', sentence_id: 2, is_end: true, result: '' }),
];

export const HUNYUAN_STREAM = [
  data({ Note: 'generated', Choices: [{ Delta: { Role: 'assistant', Content: 'Xin' } }], Id: 'x' }),
  data({
    Note: 'generated',
    Choices: [{ Delta: { Role: 'assistant', Content: ' chào' } }],
    Id: 'x',
  }),
  data({ Choices: [{ Delta: { Role: 'assistant', Content: '' }, FinishReason: 'stop' }] }),
];

export const SPARK_STREAM = [
  data({
    code: 0,
    message: 'Success',
    choices: [{ delta: { role: 'assistant', content: 'Xin' } }],
  }),
  data({
    code: 0,
    message: 'Success',
    choices: [{ delta: { role: 'assistant', content: ' chào' } }],
  }),
  data('[DONE]'),
];

// DashScope sends ids, event names and an HTTP-status comment line with every event.
const dashscope = (n: number, message: unknown) =>
  `id:${n}\nevent:result\n:HTTP_STATUS/200\ndata:${JSON.stringify({
    output: { choices: [{ message, finish_reason: 'null' }] },
    request_id: 'r',
  })}\n\n`;

export const QWEN_STREAM = [
  dashscope(1, { role: 'assistant', content: '', reasoning_content: 'thinking it over' }),
  dashscope(2, { role: 'assistant', content: 'Xin', reasoning_content: '' }),
  dashscope(3, { role: 'assistant', content: [{ text: ' chào' }, { text: 'bạn' }] }),
];

const completion = (delta: unknown) =>
  data({ id: 'c', object: 'chat.completion.chunk', choices: [{ index: 0, delta }] });

export const REASONING_COMPLETIONS_STREAM = [
  completion({ role: 'assistant', content: null, reasoning_content: 'hmm' }),
  completion({ content: 'Xin' }),
  completion({ content: ' chào' }),
  data({ id: 'c', choices: [], usage: { total_tokens: 5 } }),
  data('[DONE]'),
];

export const PLAIN_COMPLETIONS_STREAM = [
  completion({ role: 'assistant', content: '' }),
  completion({ content: 'Xin' }),
  completion({ content: ' chào' }),
  data('[DONE]'),
];
