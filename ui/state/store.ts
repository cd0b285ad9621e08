/**
 * A value that views observe: an immutable snapshot replaced whole, and
 * listeners told after each replacement. It knows nothing of React.
 */
export class Store<State extends object> {
  private current: State;
  private readonly listeners = new Set<() => void>();

  constructor(initial: State) {
    this.current = Object.freeze({ ...initial });
  }

  protected get state(): State {
    return this.current;
  }

  // Arrow properties so that React can take them unbound.
  readonly getSnapshot = (): State => this.current;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  /** Replaces some fields with a new snapshot and tells every listener. */
  patch(fields: Partial<State>): void {
    this.current = Object.freeze({ ...this.current, ...fields });
    for (const listener of [...this.listeners]) listener();
  }
}
