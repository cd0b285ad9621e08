import { useCallback, useMemo, useState, type FocusEvent, type KeyboardEvent } from "react";
import { useStores, useWorkspace } from "../stores";
import type { RovingList } from "../../state/workspaceState";
import { rovingMove, tabStopIndex } from "./rovingFocus";

/** The list's items in document order: the elements that carry `data-roving-key`. */
export function rovingItems(container: Element): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>("[data-roving-key]")];
}

export function rovingItem(container: Element, key: string): HTMLElement | undefined {
  return rovingItems(container).find((item) => item.dataset.rovingKey === key);
}

/**
 * Makes a list one Tab stop: the item focused last (else the current one,
 * else the first) takes Tab, and the arrow keys, Home and End move among the
 * items. Items mark themselves with `data-roving-key`; the container takes
 * `onKeyDown` and `onFocus`. The Files page's lists remember their item in
 * the workspace store, so it outlives the page.
 */
export function useRovingFocus(list: RovingList, keys: readonly string[], current: string | null) {
  const { workspace } = useStores();
  const lastFocused = useWorkspace((state) => state.lastFocused[list]);
  const remember = useCallback((key: string) => workspace.rememberFocus(list, key), [workspace, list]);
  return useRovingList(keys, current, lastFocused, remember);
}

/** The same for a list that remembers its item only while it is shown. */
export function useLocalRovingFocus(keys: readonly string[], current: string | null) {
  const [lastFocused, setLastFocused] = useState<string | null>(null);
  return useRovingList(keys, current, lastFocused, setLastFocused);
}

function useRovingList(
  keys: readonly string[],
  current: string | null,
  lastFocused: string | null,
  remember: (key: string) => void,
) {
  const stop = keys[tabStopIndex(keys, lastFocused, current)];

  const onKeyDown = useCallback((event: KeyboardEvent<HTMLElement>) => {
    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const items = rovingItems(event.currentTarget);
    const index = items.indexOf(event.target as HTMLElement);
    if (index < 0) return;
    const next = rovingMove(event.key, index, items.length);
    if (next === null) return;
    event.preventDefault();
    // A move by key shows the ring even when the list was first reached by a click.
    items[next].focus({ focusVisible: true } as FocusOptions);
  }, []);

  const onFocus = useCallback(
    (event: FocusEvent<HTMLElement>) => {
      const key = (event.target as HTMLElement).dataset.rovingKey;
      if (key !== undefined) remember(key);
    },
    [remember],
  );

  return useMemo(
    () => ({ tabIndexOf: (key: string) => (key === stop ? 0 : -1), onKeyDown, onFocus }),
    [stop, onKeyDown, onFocus],
  );
}
