import { describe, expect, it } from 'vitest';
import { asJsonBlock } from '../client/json-block';
import {
  failureOfAnswer,
  failureOfError,
  failureOfStoredError,
  readFailure,
  retryAfterSeconds,
} from './reply-failure';

const ADDRESS = 'kivoapi.com';
const NOW = Date.parse('2026-12-14T10:00:00Z');

// The reply's text after an error answer: the engine puts the body there as a json block.
const answered = (body: unknown) => '\n\n' + asJsonBlock(body);
const serviceError = (message: string, extra: object = {}) =>
  answered({ error: { message, type: 'server_error', ...extra } });
const response = (status: number, headers: Record<string, string> = {}) => ({
  status,
  headers: new Headers(headers),
});

describe('failureOfAnswer', () => {
  it.each([
    ['a good answer', response(200), 'Hello', undefined],
    [
      'a refused token',
      response(401, { 'content-type': 'application/json' }),
      'Click Connect',
      { kind: 'refused', status: 401 },
    ],
    [
      'a rate limit with Retry-After seconds',
      response(429, { 'retry-after': '20' }),
      serviceError('Rate limit reached'),
      { kind: 'rateLimited', status: 429, retryAfterSecs: 20, message: 'Rate limit reached' },
    ],
    [
      'a rate limit with a Retry-After date',
      response(429, { 'retry-after': 'Mon, 14 Dec 2026 10:01:30 GMT' }),
      answered({}),
      { kind: 'rateLimited', status: 429, retryAfterSecs: 90 },
    ],
    [
      'a rate limit whose message says when',
      response(429),
      serviceError('Rate limit reached, please retry in 20 seconds'),
      {
        kind: 'rateLimited',
        status: 429,
        retryAfterSecs: 20,
        message: 'Rate limit reached, please retry in 20 seconds',
      },
    ],
    [
      'a rate limit with a retry_after field',
      response(429),
      serviceError('Slow down', { retry_after: 2.5 }),
      { kind: 'rateLimited', status: 429, retryAfterSecs: 3, message: 'Slow down' },
    ],
    [
      'a rate limit that says try again in 2 minutes',
      response(429),
      serviceError('Too many requests, try again in 2 minutes'),
      {
        kind: 'rateLimited',
        status: 429,
        retryAfterSecs: 120,
        message: 'Too many requests, try again in 2 minutes',
      },
    ],
    [
      'a server error with the service message',
      response(500),
      serviceError('The upstream model provider failed'),
      { kind: 'service', status: 500, message: 'The upstream model provider failed' },
    ],
    [
      'an error whose body is a string field',
      response(400),
      answered({ error: 'bad model' }),
      { kind: 'service', status: 400, message: 'bad model' },
    ],
    [
      'an HTML error page',
      response(502),
      '\n\n<html><body>Bad gateway</body></html>',
      { kind: 'service', status: 502 },
    ],
    [
      'a service message too long to be meant for people',
      response(500),
      serviceError('x'.repeat(400)),
      { kind: 'service', status: 500 },
    ],
    [
      'the host failing to reach the service',
      response(599),
      "Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server",
      { kind: 'unreachable', address: ADDRESS },
    ],
    [
      'a 599 the service itself sent',
      response(599, { 'content-type': 'application/json' }),
      serviceError('odd'),
      { kind: 'service', status: 599, message: 'odd' },
    ],
  ])('%s', (_case, answer, text, expected) => {
    expect(failureOfAnswer(answer, text, ADDRESS, NOW)).toEqual(expected);
  });

  it('reads the last json block, after text that arrived before the error', () => {
    const text = 'Partial answer with ```json\n{"not":"it"}\n```' + serviceError('late failure');
    expect(failureOfAnswer(response(503), text, ADDRESS, NOW)?.message).toBe('late failure');
  });
});

describe('retryAfterSeconds', () => {
  it.each([
    ['20', 20],
    [' 1.2 ', 2],
    ['0', undefined],
    ['-5', undefined],
    ['soon', undefined],
    [null, undefined],
    ['Mon, 14 Dec 2026 09:59:00 GMT', undefined],
  ])('%j gives %j', (value, expected) => {
    expect(retryAfterSeconds(value, NOW)).toBe(expected);
  });
});

describe('failureOfError', () => {
  it.each([
    ['a stop by the user', new Error('The user aborted a request.'), undefined],
    ['an abort', new DOMException('signal is aborted without reason', 'AbortError'), undefined],
    ['nothing received', new Error('empty response from server'), { kind: 'empty' }],
    [
      'a fetch that nothing answered',
      new TypeError('Load failed'),
      { kind: 'unreachable', address: ADDRESS },
    ],
    ['a fault of the page', new Error('no client registered for x'), { kind: 'unknown' }],
  ])('%s', (_case, error, expected) => {
    expect(failureOfError(error as Error, ADDRESS)).toEqual(expected);
  });
});

describe('failures of replies stored before they were recorded', () => {
  const stored = (message: string) => 'partial\n\n' + asJsonBlock({ error: true, message });
  it.each([
    [
      stored("Failed to connect to 127.0.0.1 port 9: Couldn't connect to server"),
      { kind: 'unreachable', address: ADDRESS },
    ],
    [stored('Could not resolve host: kivoapi.com'), { kind: 'unreachable', address: ADDRESS }],
    [stored('empty response'), { kind: 'empty' }],
    [stored('something odd'), { kind: 'unknown' }],
    ['A model answer with ```json\n{"error": false}\n```', undefined],
    ['plain text', undefined],
  ])('%j', (text, expected) => {
    expect(failureOfStoredError(text, ADDRESS)).toEqual(expected);
  });
});

describe('readFailure', () => {
  it.each([
    [null, undefined],
    ['refused', undefined],
    [
      { kind: 'rateLimited', retryAfterSecs: 5 },
      { kind: 'rateLimited', retryAfterSecs: 5 },
    ],
    [{ kind: 'exploded', status: '500', message: { text: 'x' } }, { kind: 'unknown' }],
    [
      { kind: 'unreachable', address: 'kivoapi.com', extra: 1 },
      { kind: 'unreachable', address: 'kivoapi.com' },
    ],
  ])('%j reads as %j', (value, expected) => {
    expect(readFailure(value)).toEqual(expected);
  });
});
