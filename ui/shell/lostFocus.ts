// When the focused control goes away with the state that showed it (a clear
// button once the search is empty, a notice once dismissed), the focus would
// fall back to the page body, where the keyboard reaches nothing. This moves
// it to the nearest control still there instead.

const TABBABLE = [
  "button:not(:disabled)",
  "input:not(:disabled)",
  "select:not(:disabled)",
  "textarea:not(:disabled)",
  "a[href]",
  "[tabindex]",
  "[contenteditable='true']",
].join(", ");

function firstTabbable(within: Element): HTMLElement | null {
  for (const element of within.querySelectorAll<HTMLElement>(TABBABLE)) {
    if (element.tabIndex >= 0 && element.getClientRects().length > 0) return element;
  }
  return null;
}

/**
 * Watches `root`: once the focused element has left the document and the
 * focus sits on the body, focuses the first tabbable element of its closest
 * ancestor still in place (or of an ancestor further up). `pending` tells
 * whether a view is about to place the focus itself. Returns the way to stop.
 */
export function recoverLostFocus(root: HTMLElement, pending: () => boolean): () => void {
  const document = root.ownerDocument;
  // The focused element and its ancestors up to the root, nearest first.
  let focusedPath: Element[] = [];

  const onFocusIn = (event: FocusEvent) => {
    focusedPath = [];
    for (let element = event.target as Element | null; element && element !== root; element = element.parentElement) {
      focusedPath.push(element);
    }
  };

  const observer = new MutationObserver(() => {
    if (focusedPath.length === 0 || focusedPath[0].isConnected) return;
    const lost = focusedPath;
    focusedPath = [];
    const active = document.activeElement;
    if ((active && active !== document.body) || pending()) return;
    for (const ancestor of [...lost.slice(1).filter((element) => element.isConnected), root]) {
      const target = firstTabbable(ancestor);
      if (target) {
        target.focus();
        return;
      }
    }
  });

  root.addEventListener("focusin", onFocusIn);
  observer.observe(root, { childList: true, subtree: true });
  return () => {
    root.removeEventListener("focusin", onFocusIn);
    observer.disconnect();
  };
}
