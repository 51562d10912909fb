export * from './access';
export * from './backup';
export * from './chat';
export * from './chat-effects';
export * from './config';
export * from './model-config';
export * from './persist';
export * from './storage';
export { orphanFileCleanup } from './orphan-cleanup';
