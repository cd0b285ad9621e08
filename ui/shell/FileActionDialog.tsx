import { FolderInput, FolderPlus, PencilLine, Trash2 } from "lucide-react";
import { useEffect, useMemo, useRef, type ReactNode } from "react";
import { isAtOrBelow, lastSegment } from "../notes/movedPath";
import type { FileDialog } from "../state/fileActions";
import { focusNameField } from "./dialogFocus";
import { CancelAndSubmit, DialogFrame } from "./DialogFrame";
import { folderOptions } from "./files/folderTree";
import { useFileActions, useStores, useWorkspace } from "./stores";

const TOP_LEVEL_LABEL = "Top of the notes folder";

function filesHeld(count: number): string {
  return count === 1 ? "1 file" : `${count} files`;
}

/** Title, text and button of each dialog. */
function wording(dialog: FileDialog): { title: string; text: string; submit: string } {
  const name = dialog.kind === "new-folder" ? "" : lastSegment(dialog.target.path);
  switch (dialog.kind) {
    case "rename":
      return {
        title: `Rename “${name}”`,
        text: dialog.target.folder
          ? "The folder keeps everything in it; an open note inside it stays open."
          : "A note keeps its .md ending. If it is open, it stays open with your draft.",
        submit: "Rename",
      };
    case "move":
      return {
        title: `Move “${name}”`,
        text: "Choose the folder it goes into. Nothing there is replaced.",
        submit: "Move here",
      };
    case "delete":
      if (dialog.forGood) {
        return dialog.target.folder
          ? {
              title: `Delete folder “${name}” for good?`,
              text: `This drive has no trash, so the folder and the ${filesHeld(dialog.files)} in it cannot be put back once they are deleted.`,
              submit: "Delete for good",
            }
          : {
              title: `Delete “${name}” for good?`,
              text: `This drive has no trash, so “${name}” cannot be put back once it is deleted.`,
              submit: "Delete for good",
            };
      }
      return dialog.target.folder
        ? {
            title: `Delete folder “${name}”?`,
            text: `It holds ${filesHeld(dialog.files)}. The folder and everything in it go to the trash; Undo puts them back.`,
            submit: "Move to trash",
          }
        : { title: `Delete “${name}”?`, text: "It goes to the trash; Undo puts it back.", submit: "Move to trash" };
    case "new-folder":
      return {
        title: "A new folder",
        text: dialog.parent === "" ? "It is made at the top of your notes folder." : `It is made inside ${dialog.parent}.`,
        submit: "Create folder",
      };
  }
}

function DialogIcon({ dialog }: { dialog: FileDialog }) {
  const Icon =
    dialog.kind === "rename" ? PencilLine : dialog.kind === "move" ? FolderInput : dialog.kind === "delete" ? Trash2 : FolderPlus;
  return <Icon className="modal-icon" size={26} aria-hidden="true" />;
}

/** The folders a file or folder can move into: never the folder itself or one inside it. */
function useDestinations(dialog: FileDialog | null): string[] {
  const allEntries = useWorkspace((state) => state.listing.allEntries);
  const listedFolders = useWorkspace((state) => state.listing.folders);
  return useMemo(() => {
    if (dialog?.kind !== "move") return [];
    const { target } = dialog;
    const folders = folderOptions(allEntries, listedFolders);
    return ["", ...folders.filter((folder) => !(target.folder && isAtOrBelow(folder, target.path)))];
  }, [dialog, allEntries, listedFolders]);
}

/** The dialogs of renaming, moving, deleting and making folders; mounted afresh for each opening. */
function FileActionForm({ dialog, working, children }: { dialog: FileDialog; working: boolean; children?: ReactNode }) {
  const { files, workspace } = useStores();
  const form = useRef<HTMLFormElement>(null);
  const { title, text, submit } = wording(dialog);

  useEffect(() => {
    const element = form.current;
    const field = element?.querySelector<HTMLInputElement>("input");
    if (field) focusNameField(field);
    else element?.querySelector<HTMLElement>("select, .modal-actions > button")?.focus();
  }, []);

  return (
    <DialogFrame
      formRef={form}
      role={dialog.kind === "delete" ? "alertdialog" : "dialog"}
      icon={<DialogIcon dialog={dialog} />}
      title={title}
      text={text}
      error={dialog.error}
      dismiss={() => files.cancel()}
      submit={() => void files.submit()}
      onKeyDown={(event) => {
        if (event.key === "Escape") {
          event.preventDefault();
          files.cancel();
        }
      }}
      // When what had the focus is gone (the card of a renamed or deleted file), the
      // file list takes it, on the file under its new name or the next one.
      focusLost={() => workspace.requestFocus("files")}
      actions={<CancelAndSubmit label={submit} working={working} cancel={() => files.cancel()} danger={dialog.kind === "delete"} />}
    >
      {children}
    </DialogFrame>
  );
}

/** The open file dialog, if any, wired to the file actions. */
export function FileActionDialogHost() {
  const { files } = useStores();
  const dialog = useFileActions((state) => state.dialog);
  const working = useFileActions((state) => state.working);
  const destinations = useDestinations(dialog);
  if (!dialog) return null;
  // A new dialog (another kind, or the second confirmation of a delete) is a new form.
  const key = `${dialog.kind}:${dialog.kind === "delete" && dialog.forGood}`;
  return (
    <FileActionForm key={key} dialog={dialog} working={working}>
      {(dialog.kind === "rename" || dialog.kind === "new-folder") && (
        <label>
          <span className="modal-label">{dialog.kind === "rename" ? "New name" : "Folder name"}</span>
          <input
            spellCheck={false}
            value={dialog.name}
            autoComplete="off"
            disabled={working}
            onChange={(event) => files.setName(event.target.value)}
          />
        </label>
      )}
      {dialog.kind === "move" && (
        <label>
          <span className="modal-label">Folder</span>
          <select
            className="modal-folder-list"
            size={Math.min(8, Math.max(destinations.length, 2))}
            value={dialog.to}
            disabled={working}
            onChange={(event) => files.setDestination(event.target.value)}
          >
            {destinations.map((folder) => (
              <option key={folder} value={folder}>
                {folder === "" ? TOP_LEVEL_LABEL : folder}
              </option>
            ))}
          </select>
        </label>
      )}
    </FileActionForm>
  );
}
