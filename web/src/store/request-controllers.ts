// The abort handles of the replies that are streaming, so that a stop button finds its own.

const controllers = new Map<string, AbortController>();

const keyOf = (sessionId: string, messageId: string) => `${sessionId},${messageId}`;

export const RequestControllerPool = {
  addController(sessionId: string, messageId: string, controller: AbortController): void {
    controllers.set(keyOf(sessionId, messageId), controller);
  },
  /** Aborts the reply's request; its entry goes when the reply ends. */
  stop(sessionId: string, messageId: string): void {
    controllers.get(keyOf(sessionId, messageId))?.abort();
  },
  stopAll(): void {
    for (const controller of controllers.values()) controller.abort();
  },
  hasPending(): boolean {
    return controllers.size > 0;
  },
  remove(sessionId: string, messageId: string): void {
    controllers.delete(keyOf(sessionId, messageId));
  },
};
