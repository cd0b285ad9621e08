import { errorText } from "./errorText";
import type { NotesApi } from "./notesApi";
import type { WorkspaceSlice } from "./workspaceSlice";

/** The PDF or image the reader shows: one current read, older answers dropped. */
export class ShownAsset {
  private request = 0;

  constructor(
    private readonly view: WorkspaceSlice,
    private readonly api: NotesApi,
  ) {}

  stop(): void {
    this.request++;
  }

  /** Reads the shown file (again); nothing when none is shown or it belongs to another folder. */
  load(): void {
    const number = ++this.request;
    const { assetTarget: target, folderPath, asset } = this.view.getSnapshot();
    if (!target || target.folder !== folderPath) return;
    this.view.patch({ asset: { ...asset, loading: true, error: "" } });
    this.api.readAsset(target.folder, target.path).then(
      (read) => {
        if (number === this.request) this.view.patch({ asset: { asset: read, loading: false, error: "" } });
      },
      (error: unknown) => {
        if (number === this.request) this.view.patch({ asset: { asset: null, loading: false, error: errorText(error) } });
      },
    );
  }
}
