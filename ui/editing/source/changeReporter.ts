import type { ChangeSet, Text } from "@codemirror/state";
import { type AfterFrame, afterNextFrame } from "../afterNextFrame";
import { EditedText } from "./editedText";
import type { TextEdit } from "../../notes/textChange";

// From this length on, a note's changes are passed on after the frame.
export const REPORT_AFTER_FRAME_FROM = 100_000;

interface Pending {
  readonly start: Text;
  readonly changes: ChangeSet;
  readonly doc: Text;
  /** Whether any of the changes was the user's (text put in from outside is not reported back). */
  readonly local: boolean;
}

/**
 * Passes the source editor's changes on as whole texts. In a long note,
 * building that text and redrawing what follows it cost more than drawing
 * the keystroke, so there the changes are passed on together once the frame
 * that shows them is drawn; `flush` passes them on at once, and the store
 * calls it before it saves, closes or compares the note.
 */
export class ChangeReporter {
  private pending: Pending | null = null;
  private scheduled = false;
  private readonly edited = new EditedText();

  constructor(
    private readonly report: (text: string, edit: TextEdit | null) => void,
    private readonly afterFrame: AfterFrame = afterNextFrame,
  ) {}

  take(start: Text, changes: ChangeSet, doc: Text, local: boolean): void {
    const before = this.pending;
    this.pending = before
      ? { start: before.start, changes: before.changes.compose(changes), doc, local: before.local || local }
      : { start, changes, doc, local };
    if (doc.length < REPORT_AFTER_FRAME_FROM) {
      this.flush();
    } else if (!this.scheduled) {
      this.scheduled = true;
      this.afterFrame(() => {
        this.scheduled = false;
        this.flush();
      });
    }
  }

  flush(): void {
    const pending = this.pending;
    if (!pending) return;
    this.pending = null;
    const { text, edit } = this.edited.after(pending.start, pending.changes, pending.doc);
    if (pending.local) this.report(text, edit);
  }
}
