// The window-wide keyboard shortcuts. "Mod" is Command or Control.
import type { DocumentStore } from "../state/documentStore";
import type { WorkspaceStore } from "../state/workspaceStore";

export type Shortcut = "close-dialog" | "save" | "toggle-preview" | "find-files" | "new-note" | "show-shortcuts";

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
    case "/":
      return "show-shortcuts";
    default:
      return null;
  }
}

/** The window's one key handler; it also sees the keys typed in the editors. */
export function keyHandler(workspace: WorkspaceStore, documents: DocumentStore, focusSearch: () => void) {
  return (event: KeyboardEvent): void => {
    switch (shortcutFor(event)) {
      case "close-dialog":
        workspace.closeDialog();
        return;
      case "save":
        event.preventDefault();
        void documents.save();
        return;
      case "toggle-preview":
        event.preventDefault();
        workspace.togglePreview();
        return;
      case "find-files":
        event.preventDefault();
        void workspace.findFiles(focusSearch);
        return;
      case "new-note":
        if (workspace.newNoteShortcut()) event.preventDefault();
        return;
    }
  };
}

/**
 * Ctrl+/ shows the shortcut sheet. Taken before the page's elements see it
 * (a window listener in the capture phase): the Markdown editor would
 * otherwise comment out the line.
 */
export function sheetKeyHandler(workspace: WorkspaceStore) {
  return (event: KeyboardEvent): void => {
    if (shortcutFor(event) !== "show-shortcuts") return;
    event.preventDefault();
    event.stopPropagation();
    workspace.openDialog("shortcuts");
  };
}
