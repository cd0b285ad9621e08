// The page-side API that the window shell injects before any script runs.
// Its presence is how the interface knows it runs inside the shell.

export interface CloseRequestEvent {
  preventDefault(): void;
}

export interface ShellBridge {
  /** Rejects with the backend's message string. */
  invoke(cmd: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
  emit(event: string, payload?: unknown): Promise<void>;
  onCloseRequested(handler: (event: CloseRequestEvent) => void): Promise<() => void>;
  destroyWindow(): Promise<void>;
}

declare global {
  interface Window {
    __FERNLEAF__?: ShellBridge;
  }
}

export function shellBridge(): ShellBridge | undefined {
  return window.__FERNLEAF__;
}
