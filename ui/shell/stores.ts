import type { ConflictResolution } from "../state/conflictResolution";
import { createContext, useContext } from "react";
import type { TaskTracker, TaskTrackerState } from "../tasks/taskTracker";
import type { DocumentState, DocumentStore } from "../state/documentStore";
import type { FileActions, FileActionsState } from "../state/fileActions";
import type { UndoNotice } from "../state/undoNotice";
import type { LinkHost } from "../state/noteLinks";
import { useStore, type Equality } from "../state/useStore";
import type { WorkspaceState } from "../state/workspaceState";
import type { WorkspaceStore } from "../state/workspaceStore";

/** The stores of the window, and whether the page runs inside the window shell. */
export interface Stores {
  readonly documents: DocumentStore;
  readonly workspace: WorkspaceStore;
  readonly tasks: TaskTracker;
  readonly files: FileActions;
  readonly undo: UndoNotice;
  /** Follows the open note's links and reads its pictures; absent in tests of the frame alone. */
  readonly links?: LinkHost;
  /** Comparing a note with a sync tool's conflict copy of it, and keeping one. */
  readonly conflicts: ConflictResolution;
  readonly insideShell: boolean;
  /** Ends the window (and the app); absent outside the window shell. */
  readonly destroyWindow?: () => Promise<void>;
}

export const StoresContext = createContext<Stores | null>(null);

export function useStores(): Stores {
  const stores = useContext(StoresContext);
  if (!stores) throw new Error("The window's stores are not provided.");
  return stores;
}

/** A slice of the window's view state. */
export function useWorkspace<Slice>(selector: (state: WorkspaceState) => Slice, equal?: Equality<Slice>): Slice {
  return useStore(useStores().workspace, selector, equal);
}

/** A slice of the task list and the task toggle's state. */
export function useTasks<Slice>(selector: (state: TaskTrackerState) => Slice, equal?: Equality<Slice>): Slice {
  return useStore(useStores().tasks, selector, equal);
}

/** A slice of the open note's state. */
export function useDocument<Slice>(selector: (state: DocumentState) => Slice, equal?: Equality<Slice>): Slice {
  return useStore(useStores().documents, selector, equal);
}

/** A slice of the file actions' state (their dialog). */
export function useFileActions<Slice>(selector: (state: FileActionsState) => Slice, equal?: Equality<Slice>): Slice {
  return useStore(useStores().files, selector, equal);
}
