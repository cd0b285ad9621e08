import { documentKind } from "../notes/documentKind";
import { joinPath, lastSegment, parentFolder } from "../notes/movedPath";
import { withNoteExtension } from "../notes/noteNames";
import type { DocumentStore } from "./documentStore";
import { errorText } from "./errorText";
import { failureCode } from "./failure";
import { addedChange, movedChange, removedChange, type FileChange } from "./listingChanges";
import type { NotesApi } from "./notesApi";
import type { Moved, SeenAs } from "./records";
import { Store } from "./store";
import type { UndoNotice } from "./undoNotice";
import type { WorkspaceStore } from "./workspaceStore";

/** A file (note, PDF or image) or a folder of the notes folder, by its relative path. */
export interface FileTarget {
  readonly path: string;
  readonly folder: boolean;
}

export type FileDialog =
  | { readonly kind: "rename"; readonly target: FileTarget; readonly name: string; readonly error: string }
  /** `to`: the folder it goes into, "" for the top level. */
  | { readonly kind: "move"; readonly target: FileTarget; readonly to: string; readonly error: string }
  | {
      readonly kind: "delete";
      readonly target: FileTarget;
      /** A folder's files, as counted when the dialog opened. */
      readonly files: number;
      /** The trash refused (none on that drive): the second, explicit confirmation. */
      readonly forGood: boolean;
      readonly error: string;
    }
  | { readonly kind: "new-folder"; readonly parent: string; readonly name: string; readonly error: string };

export interface FileActionsState {
  readonly dialog: FileDialog | null;
  /** A command of this store runs. */
  readonly working: boolean;
}

/** What the task list does with this app's changes to files (the tracker, from above this layer). */
export interface TaskListFollower {
  takeFileChange(change: FileChange): void;
  restored(path: string, note: boolean): void;
}

const UNSAVED_FIRST = "Resolve your unsaved note first.";

/** How a file or folder is named in a message. */
export function targetLabel(target: FileTarget): string {
  return lastSegment(target.path);
}

/**
 * Renaming, moving and deleting files and folders, and making folders: the
 * dialogs that ask, the commands, and the page's update from each command's
 * answer (the open note, the lists, the task list), with no relist and no
 * full task scan. Each command runs as a document-store transition, so a
 * dirty draft is saved first and nothing else runs meanwhile.
 */
export class FileActions extends Store<FileActionsState> {
  constructor(
    private readonly api: NotesApi,
    private readonly documents: DocumentStore,
    private readonly workspace: WorkspaceStore,
    private readonly tasks: TaskListFollower | null,
    private readonly undo: UndoNotice,
  ) {
    super({ dialog: null, working: false });
  }

  // ---- The dialogs.

  askRename(target: FileTarget): void {
    this.patch({ dialog: { kind: "rename", target, name: lastSegment(target.path), error: "" } });
  }

  askMove(target: FileTarget): void {
    this.patch({ dialog: { kind: "move", target, to: parentFolder(target.path), error: "" } });
  }

  /** A folder's confirmation says how many files it holds, so they are counted first. */
  async askDelete(target: FileTarget): Promise<void> {
    const folder = this.documents.getSnapshot().folder;
    if (!folder) return;
    let files = 0;
    if (target.folder) {
      try {
        files = await this.api.countFiles(folder.path, target.path);
      } catch (error) {
        this.documents.report(error);
        return;
      }
    }
    this.patch({ dialog: { kind: "delete", target, files, forGood: false, error: "" } });
  }

  askNewFolder(parent: string | null): void {
    this.patch({ dialog: { kind: "new-folder", parent: parent ?? "", name: "", error: "" } });
  }

  setName(name: string): void {
    const { dialog } = this.state;
    if (dialog?.kind === "rename" || dialog?.kind === "new-folder") this.patch({ dialog: { ...dialog, name } });
  }

  setDestination(to: string): void {
    const { dialog } = this.state;
    if (dialog?.kind === "move") this.patch({ dialog: { ...dialog, to } });
  }

  cancel(): void {
    if (!this.state.working) this.patch({ dialog: null });
  }

  private refuse(error: string): void {
    const { dialog } = this.state;
    if (dialog) this.patch({ dialog: { ...dialog, error } });
  }

  /** The dialog's main button; true when it did what it asked and closed. */
  async submit(): Promise<boolean> {
    const dialog = this.state.dialog;
    if (!dialog || this.state.working) return false;
    this.patch({ working: true });
    try {
      const outcome = await this.carryOut(dialog);
      if (outcome === true) this.patch({ dialog: null });
      else if (outcome !== null) this.refuse(outcome);
      return outcome === true;
    } finally {
      this.patch({ working: false });
    }
  }

  // True when done; else the refusal to show in the dialog, or null when the dialog already shows what to do.
  private async carryOut(dialog: FileDialog): Promise<true | string | null> {
    switch (dialog.kind) {
      case "rename": {
        const name = dialog.name.trim();
        if (name === "" || name.includes("/")) return "Give it a name without a slash; use Move to… to put it in another folder.";
        const named = !dialog.target.folder && documentKind(dialog.target.path) === "markdown" ? withNoteExtension(name) : name;
        if (named === lastSegment(dialog.target.path)) return true;
        return this.move(dialog.target, joinPath(parentFolder(dialog.target.path), named));
      }
      case "move":
        if (dialog.to === parentFolder(dialog.target.path)) return true;
        return this.move(dialog.target, joinPath(dialog.to, lastSegment(dialog.target.path)));
      case "delete":
        return this.remove(dialog);
      case "new-folder": {
        const name = dialog.name.trim();
        if (name === "") return "Give the folder a name.";
        return this.makeFolder(joinPath(dialog.parent, name));
      }
    }
  }

  // ---- The commands.

  /** Drops a file or folder into another folder (dragged onto the tree); "" is the top level. */
  async moveInto(target: FileTarget, folder: string): Promise<void> {
    if (this.state.working || parentFolder(target.path) === folder) return;
    this.patch({ working: true });
    try {
      const outcome = await this.move(target, joinPath(folder, lastSegment(target.path)));
      if (outcome !== true) this.documents.report(outcome);
    } finally {
      this.patch({ working: false });
    }
  }

  /** Renames or moves; the open note (or the one inside a moved folder) follows with its draft. */
  private async move(target: FileTarget, to: string): Promise<true | string> {
    const folder = this.documents.getSnapshot().folder;
    if (!folder) return UNSAVED_FIRST;
    let failure: unknown = null;
    let moved: Moved | null = null;
    const done = await this.documents.transition(async () => {
      try {
        moved = await this.moveStep(folder.path, target, to);
      } catch (error) {
        failure = error;
        return false;
      }
    });
    if (failure !== null) return errorText(failure);
    if (!done || moved === null) return this.documents.getSnapshot().error || UNSAVED_FIRST;
    // The focus stays with the file under its new name.
    if (!target.folder) this.workspace.rememberFocus("files", (moved as Moved).path);
    else this.workspace.refreshFolders();
    return true;
  }

  private async remove(dialog: Extract<FileDialog, { kind: "delete" }>): Promise<true | string | null> {
    const folder = this.documents.getSnapshot().folder;
    if (!folder) return UNSAVED_FIRST;
    const { target, files, forGood } = dialog;
    let failure: unknown = null;
    let trash: string | null = null;
    const done = await this.documents.transition(async () => {
      try {
        trash = await this.deleteStep(folder.path, target, { files, forGood });
      } catch (error) {
        failure = error;
        return false;
      }
    });
    if (failure !== null) {
      // No trash on that drive: nothing is deleted for good without a second, explicit yes.
      if (failureCode(failure) === "no_trash" && !forGood) {
        this.patch({ dialog: { ...dialog, forGood: true, error: "" } });
        return null;
      }
      // A folder may have gone in part before its removal failed: the lists are read again.
      if (forGood && target.folder) this.workspace.refresh();
      return errorText(failure);
    }
    if (!done) return this.documents.getSnapshot().error || UNSAVED_FIRST;
    if (target.folder) this.workspace.refreshFolders();
    const name = targetLabel(target);
    if (forGood) this.undo.offer(`Deleted “${name}” for good.`, null);
    else {
      const kept = trash as string | null;
      this.undo.offer(
        `Moved “${name}” to the trash.`,
        kept === null ? null : () => this.restore(target, kept),
      );
    }
    return true;
  }

  // ---- Steps of a transition, also taken by other stores (settling a conflict copy).

  /**
   * Renames or moves a file or folder, and takes the answer into the task
   * list, the lists and the open note. Runs inside a document-store
   * transition; throws the command's failure.
   */
  async moveStep(folder: string, target: FileTarget, to: string): Promise<Moved> {
    const { note } = this.documents.getSnapshot();
    const moved = target.folder
      ? await this.api.moveFolder(folder, target.path, to)
      : await this.api.moveFile(folder, target.path, to, note?.path === target.path ? note.revision : undefined);
    this.take(movedChange(moved));
    return moved;
  }

  /**
   * Deletes a file (to the trash, or for good) or a folder holding `files`
   * files, refused when it is no longer what the person saw (`seen`, by
   * default the open note's revision or the listed modified time), and takes
   * it out of the page. Answers the name in the trash, null when there is no
   * way back. Runs inside a document-store transition; throws the command's failure.
   */
  async deleteStep(
    folder: string,
    target: FileTarget,
    how: { readonly files?: number; readonly forGood?: boolean; readonly seen?: SeenAs } = {},
  ): Promise<string | null> {
    let trash: string | null = null;
    const seen = () => how.seen ?? this.seenAs(target.path);
    if (how.forGood && target.folder) await this.api.deleteFolderForGood(folder, target.path, how.files ?? 0);
    else if (how.forGood) await this.api.deleteForGood(folder, target.path, seen());
    else if (target.folder) trash = (await this.api.deleteFolder(folder, target.path, how.files ?? 0)).trash;
    else trash = (await this.api.deleteFile(folder, target.path, seen())).trash;
    this.take(removedChange(target.path, target.folder ? "folder" : "file"));
    return trash;
  }

  // What the person saw of the file: the open note's revision, else its listed modified time.
  private seenAs(path: string): SeenAs {
    const { note } = this.documents.getSnapshot();
    if (note?.path === path) return { revision: note.revision };
    const entry = this.workspace.getSnapshot().listing.allEntries.find((candidate) => candidate.path === path);
    return { modified: entry?.modified ?? 0 };
  }

  /** Undo of a delete: puts it back where it was; false when it could not (the notice says why). */
  async restore(target: FileTarget, trash: string): Promise<boolean> {
    const folder = this.documents.getSnapshot().folder;
    if (!folder) return false;
    try {
      const restored = await this.api.restoreDeleted(folder.path, target.path, trash);
      if (restored.entry) this.workspace.takeFileChange(addedChange(restored.entry));
      // A folder's files are not in the answer: the listing and the folders are read again.
      else {
        this.workspace.refreshFile();
        this.workspace.refreshFolders();
      }
      this.tasks?.restored(restored.path, restored.entry?.kind === "markdown");
      if (restored.entry) this.workspace.rememberFocus("files", restored.path);
      return true;
    } catch (error) {
      this.documents.report(`Could not put ${target.path} back: ${errorText(error)}`);
      return false;
    }
  }

  private async makeFolder(path: string): Promise<true | string> {
    const folder = this.documents.getSnapshot().folder;
    if (!folder) return UNSAVED_FIRST;
    try {
      await this.api.createFolder(folder.path, path);
    } catch (error) {
      return errorText(error);
    }
    this.workspace.takeMadeFolder(path);
    this.workspace.refreshFolders();
    this.workspace.rememberFocus("folders", path);
    return true;
  }

  // One change reaches the task list, the lists and the open note together;
  // the task list first, so that the open note's new path is known to it
  // when it follows the note there (else it would scan for it).
  private take(change: FileChange): void {
    this.tasks?.takeFileChange(change);
    this.workspace.takeFileChange(change);
    this.documents.followFiles(change.place);
  }
}
