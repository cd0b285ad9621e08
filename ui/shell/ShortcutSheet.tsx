import { Keyboard } from "lucide-react";
import { useEffect, useRef } from "react";
import { DialogFrame } from "./DialogFrame";

/** Every keyboard shortcut of the window, as the sheet lists them. */
export const SHORTCUTS: ReadonlyArray<{ keys: string; does: string }> = [
  { keys: "Ctrl+S", does: "Save the note now" },
  { keys: "Ctrl+N", does: "New note" },
  { keys: "Ctrl+Shift+F", does: "Find files" },
  { keys: "Ctrl+Shift+P", does: "Show or hide the preview" },
  { keys: "Ctrl+/", does: "Show these shortcuts" },
  { keys: "Escape, then Tab", does: "Leave the editor (Tab alone indents)" },
  { keys: "F2", does: "Rename the focused file or folder" },
  { keys: "Delete", does: "Delete the focused file or folder" },
  { keys: "Menu or Shift+F10", does: "All actions for the focused file or folder" },
  { keys: "Arrow keys, Home, End", does: "Move within the file, folder and document lists" },
  { keys: "Enter", does: "Open the focused file" },
  { keys: "Escape", does: "Close a dialog or menu" },
];

/** The shortcut sheet (Ctrl+/), a dialog in the look of the others. */
export function ShortcutSheet({ close }: { close: () => void }) {
  const closeButton = useRef<HTMLButtonElement>(null);
  useEffect(() => closeButton.current?.focus(), []);

  return (
    <DialogFrame
      className="shortcut-sheet"
      icon={<Keyboard className="modal-icon" size={26} aria-hidden="true" />}
      title="Keyboard shortcuts"
      dismiss={close}
      submit={close}
      actions={
        <button ref={closeButton} type="submit" className="primary-button">
          Close
        </button>
      }
    >
      <dl>
        {SHORTCUTS.map(({ keys, does }) => (
          <div key={keys}>
            <dt>
              <kbd>{keys}</kbd>
            </dt>
            <dd>{does}</dd>
          </div>
        ))}
      </dl>
    </DialogFrame>
  );
}
