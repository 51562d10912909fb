// Turns a plugin's OpenAPI document into tools the model can call.
import yaml from 'js-yaml';
import OpenAPIClientAxios, { type AxiosRequestConfig, type Document } from 'openapi-client-axios';
import { hostFetch } from '../client/host-fetch';
import type { FunctionTable, ToolDefinition } from '../client/stream-engine';
import { isDesktopApp } from '../host';

export type AuthType = 'basic' | 'bearer' | 'custom' | undefined;
export type AuthLocation = 'header' | 'query' | 'body';

export interface PluginAuth {
  authType?: AuthType;
  authHeader?: string;
  authToken?: string;
  authLocation?: AuthLocation;
}

interface JsonSchema {
  type?: string;
  properties?: Record<string, unknown>;
  required?: string[];
  [field: string]: unknown;
}

interface OperationParameter {
  name: string;
  in: string;
  required?: boolean;
  description?: string;
  schema?: { type?: string };
}

export interface PluginTools {
  tools: ToolDefinition[];
  functions: FunctionTable;
}

export function parsePluginDocument(content: string): Document {
  // YAML is a superset of JSON, so one parser reads both forms.
  const doc = yaml.load(content);
  if (!doc || typeof doc !== 'object') throw new Error('plugin document is not an object');
  return doc as Document;
}

function authValue(auth: PluginAuth): string {
  const token = auth.authToken ?? '';
  if (auth.authType === 'basic') return `Basic ${token}`;
  if (auth.authType === 'bearer') return `Bearer ${token}`;
  return token;
}

function transportConfig(serverUrl: string): AxiosRequestConfig {
  const common: AxiosRequestConfig = {
    responseType: 'text',
    transformResponse: [(data: unknown) => data],
    validateStatus: () => true,
  };
  if (isDesktopApp()) {
    return { ...common, baseURL: serverUrl, adapter: 'fetch', env: { fetch: hostFetch } };
  }
  return { ...common, baseURL: '/api/proxy', headers: { 'X-Base-URL': serverUrl } };
}

function toolName(operationId: string | undefined, method: string, path: string): string {
  return operationId || method.toUpperCase() + path.replaceAll('/', '_');
}

function parameterSchema(requestBody: unknown, params: OperationParameter[]): JsonSchema {
  const body = requestBody as { content?: Record<string, { schema?: JsonSchema }> } | undefined;
  const schema: JsonSchema = structuredClone(
    body?.content?.['application/json']?.schema ?? { type: 'object', properties: {} },
  );
  schema.properties ??= {};
  for (const param of params) {
    schema.properties[param.name] = { type: param.schema?.type, description: param.description };
    if (param.required) schema.required = [...(schema.required ?? []), param.name];
  }
  return schema;
}

/** Every operation of the document as a tool, with the function that calls it. */
export function buildPluginTools(content: string, auth: PluginAuth): PluginTools {
  const definition = parsePluginDocument(content);
  const serverUrl = definition.servers?.[0]?.url ?? '';
  const api = new OpenAPIClientAxios({
    definition,
    axiosConfigDefaults: transportConfig(serverUrl),
  });
  const client = api.initSync();
  const tools: ToolDefinition[] = [];
  const functions: FunctionTable = {};

  for (const operation of api.getOperations()) {
    const name = toolName(operation.operationId, operation.method, operation.path);
    const params = ((operation.parameters ?? []) as OperationParameter[]).filter(
      (p) => p.in === 'query' || p.in === 'path',
    );
    tools.push({
      type: 'function',
      function: {
        name,
        description: operation.description || operation.summary,
        parameters: parameterSchema(operation.requestBody, params),
      },
    });

    functions[name] = async (args) => {
      const parameters: Record<string, unknown> = {};
      const body: Record<string, unknown> = { ...args };
      for (const param of params) {
        if (param.name in body) {
          parameters[param.name] = body[param.name];
          delete body[param.name];
        }
      }
      const config: AxiosRequestConfig = {};
      if (auth.authToken || auth.authType) {
        const header = auth.authType === 'custom' ? (auth.authHeader ?? '') : 'Authorization';
        const value = authValue(auth);
        const location = auth.authLocation ?? 'header';
        if (location === 'header') config.headers = { [header]: value };
        else if (location === 'query') config.params = { [header]: value };
        else body[header] = value;
      }
      const call = client.paths[operation.path]?.[operation.method];
      if (!call) throw new Error(`operation ${name} is not callable`);
      const response = await call(
        parameters as Record<string, string>,
        Object.keys(body).length > 0 ? body : undefined,
        config,
      );
      return {
        status: response.status,
        statusText: response.statusText,
        headers: response.headers,
        data: response.data,
      };
    };
  }
  return { tools, functions };
}
