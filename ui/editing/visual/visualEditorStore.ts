import { Store } from "../../state/store";
import { EMPTY_TOOLBAR_STATE, sameToolbarState, type ToolbarState } from "./toolbarState";

export interface LinkFormState {
  readonly open: boolean;
  readonly address: string;
  readonly error: string;
}

/** One mounting of the visual editor: its readiness, failure, toolbar and link form. */
export interface VisualEditorState {
  /** The editor has been created and shows the note. */
  readonly ready: boolean;
  /** A failure that replaced the editor by the preview; empty when there is none. */
  readonly error: string;
  readonly toolbar: ToolbarState;
  readonly linkForm: LinkFormState;
}

const CLOSED_LINK_FORM: LinkFormState = { open: false, address: "", error: "" };

export class VisualEditorStore extends Store<VisualEditorState> {
  constructor() {
    super({ ready: false, error: "", toolbar: EMPTY_TOOLBAR_STATE, linkForm: CLOSED_LINK_FORM });
  }

  /** Called on every editor update, so it tells listeners only when something shown changed. */
  showToolbar(toolbar: ToolbarState): void {
    if (!sameToolbarState(toolbar, this.state.toolbar)) this.patch({ toolbar });
  }

  fail(error: string): void {
    this.patch({ error });
  }

  /** Opens the link form empty, or closes it when it is open. */
  toggleLinkForm(): void {
    this.patch({ linkForm: this.state.linkForm.open ? CLOSED_LINK_FORM : { open: true, address: "", error: "" } });
  }

  typeLinkAddress(address: string): void {
    this.patch({ linkForm: { ...this.state.linkForm, address } });
  }

  refuseLinkAddress(error: string): void {
    this.patch({ linkForm: { ...this.state.linkForm, error } });
  }

  closeLinkForm(): void {
    this.patch({ linkForm: CLOSED_LINK_FORM });
  }
}
