import { errorText } from "../../state/errorText";
import { type AfterFrame, afterNextFrame } from "../afterNextFrame";
import { splitFrontMatter } from "../../notes/frontMatter";
import { FindController } from "../find/findController";
import type { FormatAction } from "./formatAction";
import { withFrontMatterOf } from "./frontMatterPrefix";
import { checkLinkAddress } from "./linkAddress";
import type { VisualEditorStore } from "./visualEditorStore";
import type { VisualSession, VisualSessionSetup } from "./visualSession";

export const CREATE_FAILED = "This note could not be opened in the visual editor. ";
export const CONVERT_FAILED = "The visual editor could not convert this change: ";

export type CreateSession = (setup: VisualSessionSetup) => Promise<VisualSession>;

// The framework loads with the first note opened in the visual editor, not at
// start. The editor is made once the frame that shows the reader is drawn: the
// page's work for the note (the old editor's teardown with it) and the
// editor's making are two tasks, never one that holds the window, even for a
// short note that follows a long one.
const loadSession: CreateSession = (setup) =>
  Promise.all([import("./visualSession"), new Promise<void>((resolve) => afterNextFrame(resolve))]).then(
    ([{ createVisualSession }]) => createVisualSession(setup),
  );

/** One creation of the editor; a later one (or an unmount) tears it down. */
interface Attempt {
  tornDown: boolean;
  session: VisualSession | null;
}

/**
 * The visual editor's life, apart from React: it creates the editor for a
 * scroll area, passes the editor's changes on with the note's front matter in
 * front, takes in text that comes from outside, and runs toolbar actions.
 * The store's text stays the single source of truth.
 *
 * Writing a long note as Markdown costs more than drawing a keystroke, so
 * changes are passed on once the frame that shows them is drawn, all the
 * changes of that frame at once. `flush` passes them on at once; the store
 * calls it before saving, switching notes or quitting, and unmounting does too.
 */
export class VisualEditorController {
  /** The find bar's side of the editor, searching it once it is made. */
  readonly find = new FindController();
  private attempt: Attempt | null = null;
  /** The complete text the editor last received or produced. */
  private lastText: string;
  /** Set while content from outside is put in, so it is not reported back. */
  private applyingOutsideUpdate = false;
  /** The document changed since it was last passed on. */
  private changed = false;
  private flushScheduled = false;
  /** How the editor made next follows links and draws pictures; set before `mount`. */
  linkSetup: Pick<VisualSessionSetup, "links" | "openLinkMenu"> = {};

  constructor(
    private readonly store: VisualEditorStore,
    private text: string,
    private disabled: boolean,
    private onChange: (text: string) => void,
    private readonly createSession: CreateSession = loadSession,
    private readonly afterFrame: AfterFrame = afterNextFrame,
  ) {
    this.lastText = text;
  }

  private get session(): VisualSession | null {
    return this.attempt && !this.attempt.tornDown ? this.attempt.session : null;
  }

  /** Creates the editor inside `scroll`; the returned function tears it down. */
  mount(scroll: HTMLElement): () => void {
    const attempt: Attempt = { tornDown: false, session: null };
    this.attempt = attempt;
    const root = document.createElement("div");
    scroll.append(root);
    this.lastText = this.text;
    const creation = this.createSession({
      root,
      body: splitFrontMatter(this.text).body,
      editable: () => attempt.session !== null && !attempt.tornDown,
      inputHeld: () => this.disabled,
      onUpdate: (docChanged) => this.editorUpdated(attempt, docChanged),
      cancelled: () => attempt.tornDown,
      ...this.linkSetup,
    });
    creation.then(
      (session) => {
        if (attempt.tornDown) return;
        attempt.session = session;
        this.store.patch({ ready: true });
        // Text that arrived while the editor was being made.
        if (this.lastText !== this.text) this.applyOutsideUpdate(session, this.text);
        this.lastText = this.text;
        session.setEditable(() => true);
        this.store.showToolbar(session.toolbarState());
        this.find.attach(session.findTarget());
      },
      (error: unknown) => {
        if (!attempt.tornDown) this.store.fail(CREATE_FAILED + errorText(error));
      },
    );
    return () => {
      this.flush();
      this.find.attach(null);
      attempt.tornDown = true;
      attempt.session = null;
      if (this.attempt === attempt) this.attempt = null;
      this.store.patch({ ready: false });
      root.remove();
      void creation.then(
        (session) => session.destroy().catch(() => undefined),
        () => undefined,
      );
    };
  }

  setOnChange(onChange: (text: string) => void): void {
    this.onChange = onChange;
  }

  setText(text: string): void {
    this.text = text;
    const session = this.session;
    // The echo of the editor's own change, or text the creation will catch up with.
    if (text === this.lastText || !session) return;
    this.changed = false;
    this.applyOutsideUpdate(session, text);
  }

  /** Passes the editor's latest change on now, if it has one that was not. */
  flush(): void {
    const session = this.session;
    if (!this.changed || !session) return;
    this.changed = false;
    let body: string;
    try {
      body = session.serializeBody();
    } catch (error) {
      this.store.fail(CONVERT_FAILED + errorText(error));
      return;
    }
    const text = withFrontMatterOf(this.lastText, body);
    // A change that writes the same Markdown (an attribute the file does not keep).
    if (text === this.lastText) return;
    this.lastText = text;
    this.onChange(text);
  }

  /** While disabled the editor holds the person's input (see `inputHeld`). */
  setDisabled(disabled: boolean): void {
    this.disabled = disabled;
  }

  /** Before a toolbar click takes effect: the editor's selection follows the page's. */
  repairSelection(): void {
    this.session?.repairSelection();
  }

  run(action: FormatAction): void {
    const session = this.session;
    if (this.disabled || !session) return;
    session.repairSelection();
    session.run(action);
    session.focus();
  }

  submitLink(): void {
    const check = checkLinkAddress(this.store.getSnapshot().linkForm.address);
    if ("error" in check) {
      this.store.refuseLinkAddress(check.error);
      return;
    }
    this.run({ kind: "link", address: check.address });
    this.store.closeLinkForm();
  }

  private editorUpdated(attempt: Attempt, docChanged: boolean): void {
    const session = attempt.session;
    if (attempt.tornDown || !session || this.applyingOutsideUpdate) return;
    this.store.showToolbar(session.toolbarState());
    if (!docChanged) return;
    this.find.documentChanged();
    this.changed = true;
    if (this.flushScheduled) return;
    this.flushScheduled = true;
    this.afterFrame(() => {
      this.flushScheduled = false;
      this.flush();
    });
  }

  private applyOutsideUpdate(session: VisualSession, text: string): void {
    this.applyingOutsideUpdate = true;
    try {
      session.replaceBody(splitFrontMatter(text).body);
      this.find.documentChanged();
      this.lastText = text;
      this.store.showToolbar(session.toolbarState());
    } catch (error) {
      this.store.fail(errorText(error));
    } finally {
      this.applyingOutsideUpdate = false;
    }
  }
}
