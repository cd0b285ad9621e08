import { Keyboard } from "lucide-react";
import { useEffect, useId, useLayoutEffect, useRef } from "react";
import { trapTab } from "./dialogFocus";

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
  const titleId = useId();
  const closeButton = useRef<HTMLButtonElement>(null);

  useLayoutEffect(() => {
    const before = document.activeElement;
    return () => {
      if (before instanceof HTMLElement && before !== document.body && before.isConnected) before.focus();
    };
  }, []);
  useEffect(() => closeButton.current?.focus(), []);

  return (
    <div
      className="modal-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) close();
      }}
    >
      <form
        className="modal shortcut-sheet"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        onKeyDown={trapTab}
        onSubmit={(event) => {
          event.preventDefault();
          close();
        }}
      >
        <Keyboard className="modal-icon" size={26} aria-hidden="true" />
        <h2 id={titleId}>Keyboard shortcuts</h2>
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
        <div className="modal-actions">
          <button ref={closeButton} type="submit" className="primary-button">
            Close
          </button>
        </div>
      </form>
    </div>
  );
}
