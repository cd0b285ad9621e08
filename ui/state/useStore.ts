import { useCallback, useRef, useSyncExternalStore } from "react";
import type { Store } from "./store";

export type Equality<T> = (a: T, b: T) => boolean;

/** Equal when both are the same, or objects whose own fields are the same. */
export function shallowEqual<T>(a: T, b: T): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => Object.is((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]));
}

/**
 * One slice of a store's snapshot. The view re-renders only when the slice
 * changes (by identity, or by `equal` for a slice built anew each time).
 */
export function useStore<State extends object, Slice>(
  store: Store<State>,
  selector: (state: State) => Slice,
  equal: Equality<Slice> = Object.is,
): Slice {
  const last = useRef<{ state: State; selector: (state: State) => Slice; slice: Slice } | null>(null);
  const latest = useRef({ selector, equal });
  latest.current = { selector, equal };

  const getSlice = useCallback((): Slice => {
    const state = store.getSnapshot();
    const { selector: select, equal: same } = latest.current;
    const previous = last.current;
    if (previous && previous.state === state && previous.selector === select) return previous.slice;
    const slice = select(state);
    const kept = previous && same(previous.slice, slice) ? previous.slice : slice;
    last.current = { state, selector: select, slice: kept };
    return kept;
  }, [store]);

  return useSyncExternalStore(store.subscribe, getSlice);
}
