import type { Entry } from "./records";

/**
 * The entries of `before` that are not in `after` and those of `after` not in
 * `before`, by identity, when both lists keep their order otherwise and at most
 * `most` of each differ (a rename, a move, a delete, a save); null otherwise.
 * One walk comparing identities: what was worked out from `before` can then be
 * patched rather than worked out again from 38,000 entries.
 */
export function fewChanges(before: readonly Entry[], after: readonly Entry[], most: number): { gone: Set<Entry>; added: Entry[] } | null {
  const gone = new Set<Entry>();
  const added: Entry[] = [];
  let i = 0;
  let j = 0;
  while (i < before.length || j < after.length) {
    if (gone.size > most || added.length > most) return null;
    if (i < before.length && j < after.length && before[i] === after[j]) {
      i++;
      j++;
    } else if (before.length - i > after.length - j) gone.add(before[i++]);
    else if (before.length - i < after.length - j) added.push(after[j++]);
    else {
      gone.add(before[i++]);
      added.push(after[j++]);
    }
  }
  return { gone, added };
}
