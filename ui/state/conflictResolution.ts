// Settling a sync tool's conflict copy: both versions read and shown side by
// side; which one stays is the person's choice, and nothing is deleted for good.

import type { DocumentStore } from "./documentStore";
import { errorText } from "./errorText";
import type { NotesApi } from "./notesApi";
import { Store } from "./store";

/** One side of the comparison as read: the open note's side is its draft. */
export interface ComparedVersion {
  readonly path: string;
  readonly text: string;
  /** The revision the text was read at (the open note's: the one its store holds). */
  readonly revision: string;
}

export interface ConflictResolutionState {
  /** The original and its copy being compared; null when no comparison is open. */
  readonly comparing: { readonly original: ComparedVersion; readonly copy: ComparedVersion } | null;
  readonly loading: boolean;
  readonly error: string;
}

const CLOSED: ConflictResolutionState = Object.freeze({ comparing: null, loading: false, error: "" });

export class ConflictResolution extends Store<ConflictResolutionState> {
  private request = 0;

  constructor(
    private readonly api: NotesApi,
    private readonly documents: DocumentStore,
  ) {
    super(CLOSED);
  }

  /** Reads the other version and opens the comparison; the open note contributes its draft. */
  async compare(original: string, copy: string): Promise<void> {
    const number = ++this.request;
    const { folder } = this.documents.getSnapshot();
    if (!folder) return;
    this.patch({ comparing: null, loading: true, error: "" });
    try {
      const [left, right] = await Promise.all([this.version(folder.path, original), this.version(folder.path, copy)]);
      if (number === this.request) this.patch({ comparing: { original: left, copy: right }, loading: false });
    } catch (error) {
      if (number === this.request) this.patch({ loading: false, error: errorText(error) });
    }
  }

  private async version(folder: string, path: string): Promise<ComparedVersion> {
    const { note, text } = this.documents.getSnapshot();
    if (note?.path === path) return { path, text, revision: note.revision };
    const read = await this.api.read(folder, path);
    return { path, text: read.content, revision: read.revision };
  }

  close(): void {
    this.request++;
    this.patch(CLOSED);
  }
}
