import { FilePlus } from "lucide-react";
import { useCallback, useEffect, useRef } from "react";
import { focusNameField } from "./dialogFocus";
import { CancelAndSubmit, DialogFrame } from "./DialogFrame";
import { ShortcutSheet } from "./ShortcutSheet";
import type { Dialog } from "../state/pages";
import { useDocument, useStores, useWorkspace } from "./stores";

const NAME_HELP =
  "Give your Markdown note a name. You can include an existing subfolder, like Ideas/First thought.md.";

const DIALOGS: Record<Exclude<Dialog, "shortcuts">, { title: string; text: string; submit: string }> = {
  new: { title: "A new place to begin", text: NAME_HELP, submit: "Create note" },
  copy: { title: "Keep your draft as a copy", text: NAME_HELP, submit: "Save copy" },
  reload: {
    title: "Reload from disk?",
    text: "This replaces the text in your editor with the current file on disk. Save a copy first if you want to keep your draft.",
    submit: "Reload disk version",
  },
  discard: {
    title: "Discard your draft?",
    text: "This note's file can no longer be read. Discarding closes the note, and the changes you made are lost.",
    submit: "Discard draft",
  },
  "forget-draft": {
    title: "Delete this kept draft?",
    text: "The draft Fernleaf kept when it closed is deleted for good. Restore it first if you want to keep its text.",
    submit: "Delete draft",
  },
};

export interface NoteDialogProps {
  dialog: Exclude<Dialog, "shortcuts">;
  /** Whether a view is about to place the focus itself once the dialog has gone (a new note's editor). */
  focusClaimed?: () => boolean;
  name: string;
  error: string;
  busy: boolean;
  setName: (name: string) => void;
  cancel: () => void;
  submit: () => void;
}

/** The new-note, save-copy and reload dialogs; mounted afresh for each opening. */
export function NoteDialog({ dialog, focusClaimed, name, error, busy, setName, cancel, submit }: NoteDialogProps) {
  const field = useRef<HTMLInputElement>(null);
  const cancelButton = useRef<HTMLButtonElement>(null);
  const { title, text, submit: submitLabel } = DIALOGS[dialog];
  const hasName = dialog === "new" || dialog === "copy";

  useEffect(() => {
    if (hasName && field.current) focusNameField(field.current);
    else cancelButton.current?.focus();
  }, [hasName]);

  return (
    <DialogFrame
      icon={<FilePlus className="modal-icon" size={26} aria-hidden="true" />}
      title={title}
      text={text}
      error={error}
      dismiss={() => {
        if (!busy) cancel();
      }}
      submit={submit}
      focusClaimed={focusClaimed}
      actions={<CancelAndSubmit label={submitLabel} working={busy} cancel={cancel} cancelRef={cancelButton} />}
    >
      {hasName && (
        <label>
          <span className="modal-label">Note name</span>
          <input
            spellCheck={false}
            ref={field}
            value={name}
            placeholder="Untitled.md"
            autoComplete="off"
            disabled={busy}
            onChange={(event) => setName(event.target.value)}
          />
        </label>
      )}
    </DialogFrame>
  );
}

/** The open dialog, if any, wired to the workspace store. */
export function DialogHost() {
  const { workspace } = useStores();
  const dialog = useWorkspace((state) => state.dialog);
  const busy = useDocument((state) => state.busy);
  const focusClaimed = useCallback(() => workspace.getSnapshot().focusRequest !== null, [workspace]);
  if (!dialog) return null;
  if (dialog.kind === "shortcuts") return <ShortcutSheet close={() => workspace.closeDialog()} />;
  return (
    <NoteDialog
      key={dialog.kind}
      dialog={dialog.kind}
      focusClaimed={focusClaimed}
      name={dialog.name}
      error={dialog.error}
      busy={busy}
      setName={(name) => workspace.setDialogName(name)}
      cancel={() => workspace.closeDialog()}
      submit={() => void workspace.submitDialog()}
    />
  );
}
