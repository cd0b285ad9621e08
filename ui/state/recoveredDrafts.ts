import type { DocumentStore } from "./documentStore";
import { failureCode } from "./failure";
import { withoutNoteEnding } from "../notes/noteNames";
import type { NotesApi } from "./notesApi";
import type { RecoveredDraft } from "./records";
import type { WorkspaceSlice } from "./workspaceSlice";

/** What restoring a kept draft asks of the rest of the window. */
export interface RestoreSteps {
  switchFolder(path: string): Promise<void>;
  /** The draft is back as a note, and open. */
  restored(): void;
}

/** Drafts kept when the app had to quit without saving them, and bringing them back. */
export class RecoveredDrafts {
  constructor(
    private readonly view: WorkspaceSlice,
    private readonly api: NotesApi,
    private readonly documents: DocumentStore,
  ) {}

  async reload(): Promise<void> {
    try {
      this.view.patch({ recovered: await this.api.recoveredDrafts() });
    } catch (error) {
      this.documents.report(error);
    }
  }

  /** Writes a kept draft back as a new note beside its old place, opens it, and lets the kept copy go. */
  async restore(draft: RecoveredDraft, steps: RestoreSteps): Promise<void> {
    if (this.documents.getSnapshot().folder?.path !== draft.folder) {
      if (!this.view.getSnapshot().folders?.some((folder) => folder.path === draft.folder)) {
        this.documents.report(`Add ${draft.folder} to your folders to restore this draft there.`);
        return;
      }
      await steps.switchFolder(draft.folder);
      if (this.documents.getSnapshot().folder?.path !== draft.folder) return;
    }
    for (const name of restoreNames(draft.path)) {
      if (await this.documents.createWithContent(name, draft.content)) {
        try {
          await this.api.forgetRecovered(draft.id);
        } catch (error) {
          this.documents.report(error);
        }
        await this.reload();
        steps.restored();
        return;
      }
      // Only a name already taken is worth another try.
      if (failureCode(this.documents.createFailure) !== "exists") break;
    }
    this.documents.report(this.documents.createError || "Resolve your unsaved note first.");
  }
}

// The note's own path first, then "(recovered)" names beside it.
function restoreNames(path: string): string[] {
  const stem = withoutNoteEnding(path);
  return [path, `${stem} (recovered).md`, ...[2, 3, 4, 5].map((n) => `${stem} (recovered ${n}).md`)];
}
