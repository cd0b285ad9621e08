import type { ChangeSet, Text } from "@codemirror/state";
import { textEdit, type TextEdit } from "../../notes/textChange";

/** The document as one string, with the edit that made it when it was built from the one before. */
export interface Edited {
  readonly text: string;
  readonly edit: TextEdit | null;
}

/**
 * The source editor's document as one string after each change. Joining a
 * long note's lines again on every keystroke cost tens of milliseconds; the
 * string is instead built from the one before it and the change, and the
 * change is handed on so that the views following the draft need not look
 * for it.
 */
export class EditedText {
  private doc: Text | null = null;
  private text = "";

  after(before: Text, changes: ChangeSet, after: Text): Edited {
    const edited = before === this.doc ? this.applied(changes) : { text: after.toString(), edit: null };
    this.doc = after;
    this.text = edited.text;
    return edited;
  }

  private applied(changes: ChangeSet): Edited {
    const before = this.text;
    const pieces: string[] = [];
    let at = 0;
    let first = -1;
    let lastOld = 0;
    let lastNew = 0;
    changes.iterChanges((fromA, toA, _fromB, toB, inserted) => {
      if (first < 0) first = fromA;
      pieces.push(before.slice(at, fromA), inserted.toString());
      at = toA;
      lastOld = toA;
      lastNew = toB;
    });
    pieces.push(before.slice(at));
    const text = pieces.join("");
    return { text, edit: first >= 0 ? textEdit(before, text, { from: first, toOld: lastOld, toNew: lastNew }) : null };
  }
}
