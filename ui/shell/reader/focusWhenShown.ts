// The editors and viewers appear a moment after their file opens (the visual
// editor loads its code first), so moving the focus into them waits for them.

/** What takes the focus in the reader: an editable editor, or the viewer's scrolling area. */
export const READER_FOCUS_TARGET =
  ".cm-content[contenteditable='true'], .ProseMirror[contenteditable='true'], .pdf-scroll, .image-viewer";

export interface FocusOptions {
  timeoutMs: number;
  /** Puts the caret after the text of an editable target (the editors follow the page's selection). */
  caretAtEnd: boolean;
  /** Called once, whether the focus was placed, left alone or given up on. */
  done: () => void;
}

/**
 * Focuses the first element under `root` that matches `selector`, now or as
 * soon as it appears, unless the focus has meanwhile gone elsewhere (outside
 * `root`, and not where it was when asked). Gives up after `timeoutMs`.
 * Returns the way to stop waiting.
 */
export function focusWhenShown(root: HTMLElement, selector: string, { timeoutMs, caretAtEnd, done }: FocusOptions): () => void {
  const origin = root.ownerDocument.activeElement;
  let observer: MutationObserver | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const stop = () => {
    observer?.disconnect();
    clearTimeout(timer);
  };
  const finish = () => {
    stop();
    done();
  };
  const attempt = (): boolean => {
    const target = root.querySelector<HTMLElement>(selector);
    if (!target) return false;
    const active = root.ownerDocument.activeElement;
    const free = !active || active === root.ownerDocument.body || active === origin || root.contains(active);
    if (free) {
      // A scrolling area takes the focus only when asked, so Tab does not stop there twice.
      if (!target.hasAttribute("tabindex") && target.tabIndex < 0) target.tabIndex = -1;
      target.focus();
      if (caretAtEnd && target.matches("[contenteditable='true']")) {
        const end = root.ownerDocument.createRange();
        end.selectNodeContents(target);
        end.collapse(false);
        root.ownerDocument.getSelection()?.removeAllRanges();
        root.ownerDocument.getSelection()?.addRange(end);
      }
    }
    return true;
  };

  if (attempt()) {
    done();
    return () => {};
  }
  observer = new MutationObserver(() => {
    if (attempt()) finish();
  });
  observer.observe(root, { childList: true, subtree: true, attributes: true, attributeFilter: ["contenteditable"] });
  timer = setTimeout(finish, timeoutMs);
  return stop;
}
