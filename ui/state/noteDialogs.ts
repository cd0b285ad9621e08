import type { Dialog } from "./pages";
import type { DocumentStore } from "./documentStore";
import { errorText } from "./errorText";
import { copyName, withNoteExtension } from "../notes/noteNames";
import type { NotesApi } from "./notesApi";
import type { WorkspaceSlice } from "./workspaceSlice";

/** What the rest of the window does when a dialog succeeded. */
export interface DialogOutcomes {
  /** A note was created (new or a copy of the draft) and is now open. */
  created(): void;
  /** The conflict was resolved by reloading the disk's version. */
  reloaded(): void;
  /** A kept draft was let go. */
  recoveredChanged(): Promise<void>;
}

/** The window's one dialog: naming a new note or a copy, and the confirmations. */
export class NoteDialogs {
  constructor(
    private readonly view: WorkspaceSlice,
    private readonly api: NotesApi,
    private readonly documents: DocumentStore,
    private readonly outcomes: DialogOutcomes,
  ) {}

  open(kind: Dialog, name?: string): void {
    const { selectedFolder } = this.view.getSnapshot();
    const proposed =
      name ?? (kind === "copy" ? this.copyProposal() : kind === "new" && selectedFolder !== null ? `${selectedFolder}/` : "");
    this.view.patch({ dialog: { kind, name: proposed, error: "" } });
  }

  // The draft's copy goes beside its note, or to the top level when the note's folder is gone.
  private copyProposal(): string {
    const { note, failure } = this.documents.getSnapshot();
    if (!note) return copyName(null);
    const directory = note.path.slice(0, note.path.lastIndexOf("/") + 1);
    const folderGone =
      failure === "gone" &&
      directory !== "" &&
      !this.view.getSnapshot().listing.allEntries.some((entry) => entry.path.startsWith(directory));
    return copyName(folderGone ? note.path.slice(directory.length) : note.path);
  }

  setName(name: string): void {
    const { dialog } = this.view.getSnapshot();
    if (dialog) this.view.patch({ dialog: { ...dialog, name } });
  }

  close(): void {
    this.view.patch({ dialog: null });
  }

  private fail(error: string): void {
    const { dialog } = this.view.getSnapshot();
    if (dialog) this.view.patch({ dialog: { ...dialog, error } });
  }

  async submit(): Promise<void> {
    const { dialog } = this.view.getSnapshot();
    if (!dialog) return;
    if (dialog.kind === "forget-draft") {
      try {
        await this.api.forgetRecovered(dialog.name);
        this.close();
      } catch (error) {
        this.fail(errorText(error));
      }
      await this.outcomes.recoveredChanged();
      return;
    }
    if (dialog.kind === "discard") {
      if (await this.documents.discardDraft()) this.close();
      return;
    }
    if (dialog.kind === "reload") {
      if (await this.documents.reload()) {
        this.outcomes.reloaded();
        this.close();
      } else this.fail(this.documents.getSnapshot().error);
      return;
    }
    const name = dialog.name.trim();
    if (name === "") {
      this.fail("Give your note a name.");
      return;
    }
    if (await this.documents.create(withNoteExtension(name), dialog.kind === "copy")) {
      this.view.patch({ dialog: null, query: "" });
      this.outcomes.created();
    } else {
      this.fail(this.documents.createError || this.documents.getSnapshot().error || "Resolve your unsaved note first.");
    }
  }
}
