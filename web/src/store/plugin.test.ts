import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { decodeBody, FakeHost } from '../client/fake-host';
import { whenHydrated } from '../utils/test-page';
import { usePluginStore } from './plugin';

const yamlDocument = `
openapi: 3.0.1
info: { title: Notes, version: 2.0.0 }
servers:
  - url: https://notes.test/api
paths:
  /notes/{folder}:
    post:
      operationId: addNote
      summary: Adds a note
      parameters:
        - { name: folder, in: path, required: true, description: Folder, schema: { type: string } }
        - { name: draft, in: query, schema: { type: boolean } }
      requestBody:
        content:
          application/json:
            schema:
              type: object
              properties: { text: { type: string } }
              required: [text]
  /notes:
    get:
      description: Lists notes
`;

let host: FakeHost;

beforeEach(async () => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  await whenHydrated(usePluginStore);
  host = new FakeHost(() => ({
    headers: { 'content-type': 'application/json' },
    chunks: ['{"id":1}'],
  })).install();
});

afterEach(() => {
  FakeHost.uninstall();
  vi.restoreAllMocks();
});

describe('plugin tools', () => {
  it('turns every operation into a tool with its parameters', () => {
    const plugin = usePluginStore.getState().create({ content: yamlDocument });
    const [tools] = usePluginStore.getState().getAsTools([plugin.id, 'missing']);
    expect(tools).toEqual([
      {
        type: 'function',
        function: {
          name: 'addNote',
          description: 'Adds a note',
          parameters: {
            type: 'object',
            properties: {
              text: { type: 'string' },
              folder: { type: 'string', description: 'Folder' },
              draft: { type: 'boolean', description: undefined },
            },
            required: ['text', 'folder'],
          },
        },
      },
      {
        type: 'function',
        function: {
          name: 'GET_notes',
          description: 'Lists notes',
          parameters: { type: 'object', properties: {} },
        },
      },
    ]);
  });

  it.each([
    [
      'bearer',
      'header',
      (args: { headers: Record<string, string> }) => args.headers['authorization'],
    ],
    [
      'basic',
      'query',
      (args: { url: string }) => new URL(args.url).searchParams.get('Authorization'),
    ],
  ] as const)(
    'calls the server through the host with %s auth in the %s',
    async (authType, authLocation, read) => {
      const plugin = usePluginStore.getState().create({
        content: yamlDocument,
        authType,
        authLocation,
        authToken: 'secret',
      });
      const [, functions] = usePluginStore.getState().getAsTools([plugin.id]);
      const answer = await functions.addNote({ folder: 'work', draft: true, text: 'hi' });

      expect(answer).toMatchObject({ status: 200, data: '{"id":1}' });
      const call = host.calls[0];
      expect(call.method).toBe('POST');
      expect(call.url.startsWith('https://notes.test/api/notes/work?')).toBe(true);
      expect(call.url).toContain('draft=true');
      expect(decodeBody(call)).toEqual({ text: 'hi' });
      expect(read(call as never)).toBe(authType === 'bearer' ? 'Bearer secret' : 'Basic secret');
    },
  );

  it('rebuilds the tools after an update and skips unusable documents', () => {
    const plugin = usePluginStore.getState().create({ content: yamlDocument });
    usePluginStore.getState().getAsTools([plugin.id]);
    usePluginStore.getState().updatePlugin(plugin.id, (p) => {
      p.content =
        'openapi: 3.0.1\ninfo: {title: x, version: "1"}\npaths: {/x: {get: {operationId: onlyOne}}}';
    });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const broken = usePluginStore.getState().create({ content: '- just\n- a list' });
    const [tools] = usePluginStore.getState().getAsTools([plugin.id, broken.id]);
    expect(tools.map((t) => t.function?.name)).toEqual(['onlyOne']);
  });
});
