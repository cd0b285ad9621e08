// Settling a sync tool's conflict copy: both versions read and shown side by
// side; the person keeps one, or both under two names. Nothing is deleted
// for good: the copy goes to the trash, and Undo brings back what was there.

import type { DocumentStore } from "./documentStore";
import { errorText } from "./errorText";
import type { FileActions } from "./fileActions";
import type { NotesApi } from "./notesApi";
import type { Note } from "./records";
import { Store } from "./store";
import type { UndoNotice } from "./undoNotice";

/** One side of the comparison as read: the open note's side is its draft. */
export interface ComparedVersion {
  readonly path: string;
  /** As on disk (its own line endings); the open note's draft in that form. */
  readonly text: string;
  /** The revision the text was read at (the open note's: the one its store holds). */
  readonly revision: string;
}

export interface ConflictResolutionState {
  /** The original and its copy being compared; null when no comparison is open. */
  readonly comparing: { readonly original: ComparedVersion; readonly copy: ComparedVersion } | null;
  readonly loading: boolean;
  /** A choice is being carried out. */
  readonly working: boolean;
  readonly error: string;
}

/** What settling a conflict asks of the rest of the window. */
export interface ConflictOutcomes {
  /** Shows `path` in the reader, read afresh. */
  open(path: string): Promise<unknown>;
}

/** The file actions' steps a choice is made of, each taking its command's answer into the page. */
export type FileSteps = Pick<FileActions, "moveStep" | "deleteStep" | "restore">;

const CLOSED: ConflictResolutionState = Object.freeze({ comparing: null, loading: false, working: false, error: "" });

export class ConflictResolution extends Store<ConflictResolutionState> {
  private request = 0;

  constructor(
    private readonly api: NotesApi,
    private readonly documents: DocumentStore,
    private readonly files: FileSteps,
    private readonly undo: UndoNotice,
    private readonly outcomes: ConflictOutcomes,
  ) {
    super(CLOSED);
  }

  /** Reads the other version and opens the comparison; the open note contributes its draft. */
  async compare(original: string, copy: string): Promise<void> {
    const number = ++this.request;
    const { folder } = this.documents.getSnapshot();
    if (!folder) return;
    this.patch({ ...CLOSED, loading: true });
    try {
      const [left, right] = await Promise.all([this.version(folder.path, original), this.version(folder.path, copy)]);
      if (number === this.request) this.patch({ comparing: { original: left, copy: right }, loading: false });
    } catch (error) {
      if (number === this.request) this.patch({ loading: false, error: errorText(error) });
    }
  }

  private async version(folder: string, path: string): Promise<ComparedVersion> {
    const { note } = this.documents.getSnapshot();
    if (note?.path === path) return { path, text: this.documents.serialized(), revision: note.revision };
    const read = await this.api.read(folder, path);
    return { path, text: read.content, revision: read.revision };
  }

  close(): void {
    this.request++;
    this.patch(CLOSED);
  }

  /**
   * Keeps one version under the original's name: the copy's text is written
   * over the original under the usual revision check when the copy is kept;
   * either way the copy then goes to the trash. Undo puts both back.
   */
  async keep(side: "original" | "copy"): Promise<void> {
    const comparing = this.state.comparing;
    const folder = this.documents.getSnapshot().folder?.path;
    if (!comparing || !folder || this.state.working) return;
    const { original, copy } = comparing;
    // A transition of the open note: its draft is saved first, so what was compared is what is on disk.
    const kept = await this.settle(async () => {
      const current = (version: ComparedVersion) => {
        const { note } = this.documents.getSnapshot();
        return note?.path === version.path ? note.revision : version.revision;
      };
      let putBack: (() => Promise<Note>) | null = null;
      if (side === "copy") {
        const written = await this.api.save(folder, { path: original.path, content: copy.text, revision: current(original) });
        this.documents.written(written);
        putBack = () => this.api.save(folder, { path: original.path, content: original.text, revision: written.revision });
      }
      const place = await this.files.deleteStep(folder, { path: copy.path, folder: false }, { seen: { revision: current(copy) } });
      this.undo.offer(
        side === "copy"
          ? `Kept the copy's version of ${original.path}. The copy is in the trash.`
          : `Kept ${original.path}. The copy is in the trash.`,
        place === null
          ? null
          : async () => {
              if (await this.files.restore({ path: copy.path, folder: false }, place)) {
                try {
                  if (putBack) this.documents.written(await putBack());
                } catch (error) {
                  this.documents.report(error);
                }
              }
              await this.outcomes.open(original.path);
            },
      );
      return original.path;
    });
    if (kept !== null) await this.outcomes.open(kept);
  }

  /** Keeps both versions: the copy takes a plain name of the person's choosing. */
  async keepBoth(name: string): Promise<void> {
    const comparing = this.state.comparing;
    const folder = this.documents.getSnapshot().folder?.path;
    if (!comparing || !folder || this.state.working) return;
    const { copy } = comparing;
    const directory = copy.path.slice(0, copy.path.lastIndexOf("/") + 1);
    const to = name.includes("/") ? name : directory + name;
    const moved = await this.settle(async () => (await this.files.moveStep(folder, { path: copy.path, folder: false }, to)).path);
    if (moved !== null) await this.outcomes.open(moved);
  }

  // Carries out a choice as a transition of the open note; the comparison
  // closes when it is done. The path to show then, null when it failed (the
  // comparison shows why).
  private async settle(choice: () => Promise<string>): Promise<string | null> {
    this.patch({ working: true, error: "" });
    let shown: string | null = null;
    await this.documents.close(async () => {
      try {
        shown = await choice();
      } catch (error) {
        this.patch({ error: errorText(error) });
      }
    });
    this.patch({ working: false });
    if (shown !== null) this.close();
    return shown;
  }
}
