import type { DocumentStore } from "./documentStore";
import { errorText } from "./errorText";
import type { NotesApi } from "./notesApi";
import type { WorkspaceSlice } from "./workspaceSlice";

/** Closing the window: the open note's draft is saved first, or kept aside when the app must end. */
export class WindowClosing {
  constructor(
    private readonly view: WorkspaceSlice,
    private readonly api: NotesApi,
    private readonly documents: DocumentStore,
  ) {}

  /** The window's close button: saves first; a failed save or a conflict keeps the window open. */
  async closeWindow(destroyWindow: () => Promise<void>): Promise<void> {
    const closed = await this.documents.close(destroyWindow);
    if (!closed && this.documents.getSnapshot().error !== "") this.view.patch({ closeRefused: true });
  }

  /**
   * Quitting asked by the system (a signal, logging out): it must end. The
   * draft is saved where it belongs if it can be, else kept aside, and then
   * the window goes.
   */
  async quit(destroyWindow: () => Promise<void>): Promise<void> {
    await this.documents.idle();
    if (await this.documents.close(destroyWindow)) return;
    await this.keepDraftAndQuit(destroyWindow);
  }

  /** Keeps the open note's draft in the user's data folder, then closes the window. */
  async keepDraftAndQuit(destroyWindow: () => Promise<void>): Promise<void> {
    await this.documents.idle();
    const { folder, note, text, savedText, conflict } = this.documents.getSnapshot();
    if (folder && note && (text !== savedText || conflict)) {
      try {
        await this.api.keepDraft(folder.path, note.path, this.documents.serialized());
      } catch (error) {
        // The draft stays here, and so does the window.
        this.documents.report(`Your draft could not be kept, so Fernleaf stays open: ${errorText(error)}`);
        return;
      }
    }
    this.view.patch({ closeRefused: false });
    try {
      await destroyWindow();
    } catch (error) {
      this.documents.report(error);
    }
  }
}
