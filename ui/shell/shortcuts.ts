// The window-wide keyboard shortcuts. "Mod" is Command or Control.
import type { DocumentStore } from "../state/documentStore";
import type { WorkspaceStore } from "../state/workspaceStore";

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
