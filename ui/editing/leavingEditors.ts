// Tab indents in both editors, so a keyboard user leaves with Escape, then
// Tab: the editors say so, and the visual editor lets that Tab through.

export const EDITOR_DESCRIPTION =
  "Tab indents. To leave the editor, press Escape, then Tab. Ctrl+/ lists the keyboard shortcuts.";

/**
 * Watches an editor's keys: true for a Tab (or Shift+Tab) right after
 * Escape, which should move the focus on instead of indenting.
 */
export function escapeThenTab(): (event: KeyboardEvent) => boolean {
  let escaped = false;
  return (event) => {
    if (event.key === "Escape") {
      escaped = true;
      return false;
    }
    if (event.key === "Shift") return false;
    const leaves = escaped && event.key === "Tab" && !event.ctrlKey && !event.altKey && !event.metaKey;
    escaped = false;
    return leaves;
  };
}
