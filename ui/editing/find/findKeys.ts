// The find bar's keys in the editor and the window (the bar's own fields
// handle theirs: Enter, Shift+Enter, Escape).

export type FindKey = "find" | "replace" | "next" | "previous";

export interface KeyPress {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
}

/** Mod+F finds, Mod+H replaces, F3 and Mod+G go to the next match, with Shift to the previous one. */
export function findKeyFor({ key, ctrlKey, metaKey, shiftKey, altKey }: KeyPress): FindKey | null {
  if (altKey) return null;
  const mod = ctrlKey || metaKey;
  if (key === "F3" && !mod) return shiftKey ? "previous" : "next";
  if (!mod) return null;
  switch (key.toLowerCase()) {
    case "f":
      // Mod+Shift+F is the window's search of the notes folder.
      return shiftKey ? null : "find";
    case "h":
      return shiftKey ? null : "replace";
    case "g":
      return shiftKey ? "previous" : "next";
    default:
      return null;
  }
}

/** A field other than the editor's own text, where keys belong to that field. */
export function isOtherField(target: EventTarget | null, editorOwns: (node: Node) => boolean): boolean {
  if (!(target instanceof Element)) return false;
  if (editorOwns(target)) return false;
  return target.closest("input, textarea, select, [contenteditable='true'], [contenteditable='']") !== null;
}
