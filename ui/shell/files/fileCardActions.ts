import type { DragEvent, KeyboardEvent } from "react";
import { opensMenu, placeBelow, type MenuPlace } from "../ContextMenu";
import type { FileActions, FileTarget } from "../../state/fileActions";
import type { MenuSubject } from "./FileMenu";

/** What a file card or folder row can ask for besides opening. */
export interface CardActions {
  readonly files: FileActions;
  readonly openMenu: (subject: MenuSubject, at: MenuPlace, invoker: HTMLElement | null) => void;
}

/** The type under which a dragged file or folder travels to the folder tree. */
const DRAG_TYPE = "application/x-fernleaf-item";

/**
 * The keys of a file card or folder row: F2 renames, Delete deletes, the
 * Menu key and Shift+F10 open its menu. True when the key was taken.
 */
export function cardKeys(event: KeyboardEvent<HTMLElement>, target: FileTarget, { files, openMenu }: CardActions): boolean {
  const plain = !event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
  if (opensMenu(event)) openMenu(target, placeBelow(event.currentTarget), event.currentTarget);
  else if (plain && event.key === "F2") files.askRename(target);
  else if (plain && event.key === "Delete") void files.askDelete(target);
  else return false;
  event.preventDefault();
  event.stopPropagation();
  return true;
}

export function startFileDrag(event: DragEvent<HTMLElement>, target: FileTarget): void {
  event.dataTransfer.setData(DRAG_TYPE, JSON.stringify(target));
  event.dataTransfer.setData("text/plain", target.path);
  event.dataTransfer.effectAllowed = "move";
}

/** Whether a drag carries one of our files or folders (its content is readable only on drop). */
export function carriesFile(event: DragEvent<HTMLElement>): boolean {
  return event.dataTransfer.types.includes(DRAG_TYPE);
}

export function droppedFile(event: DragEvent<HTMLElement>): FileTarget | null {
  try {
    const value = JSON.parse(event.dataTransfer.getData(DRAG_TYPE)) as Partial<FileTarget>;
    return typeof value.path === "string" && typeof value.folder === "boolean" ? { path: value.path, folder: value.folder } : null;
  } catch {
    return null;
  }
}
