// Arrow-key movement within a list that is one Tab stop: only one item takes
// Tab (tabIndex 0), the arrows move between the items.

/** Where a key moves the focus among `count` items from `index`; null for keys that do not move it. */
export function rovingMove(key: string, index: number, count: number): number | null {
  if (count <= 0) return null;
  switch (key) {
    case "ArrowDown":
      return Math.min(index + 1, count - 1);
    case "ArrowUp":
      return Math.max(index - 1, 0);
    case "Home":
      return 0;
    case "End":
      return count - 1;
    default:
      return null;
  }
}

/**
 * The item that takes Tab: the one focused last if it is still listed, else
 * the current one, else the first; -1 for an empty list.
 */
export function tabStopIndex(keys: readonly string[], lastFocused: string | null, current: string | null): number {
  if (lastFocused !== null) {
    const index = keys.indexOf(lastFocused);
    if (index >= 0) return index;
  }
  if (current !== null) {
    const index = keys.indexOf(current);
    if (index >= 0) return index;
  }
  return keys.length > 0 ? 0 : -1;
}
