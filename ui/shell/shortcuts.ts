// The window-wide keyboard shortcuts. "Mod" is Command or Control.

export type Shortcut = "close-dialog" | "save" | "toggle-preview" | "find-files" | "new-note";

export interface KeyPress {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
}

export function shortcutFor({ key, metaKey, ctrlKey, shiftKey }: KeyPress): Shortcut | null {
  if (key === "Escape") return "close-dialog";
  if (!metaKey && !ctrlKey) return null;
  switch (key.toLowerCase()) {
    case "s":
      return "save";
    case "n":
      return "new-note";
    case "p":
      return shiftKey ? "toggle-preview" : null;
    case "f":
      return shiftKey ? "find-files" : null;
    default:
      return null;
  }
}
