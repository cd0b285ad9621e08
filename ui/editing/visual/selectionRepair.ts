import { NodeSelection, TextSelection } from "@milkdown/kit/prose/state";
import type { EditorView } from "@milkdown/kit/prose/view";

/**
 * Makes the editor's selection follow the page's when the two have drifted
 * apart (the web view can move the caret without telling the editor, for
 * instance around the non-editable checkboxes and placeholders).
 */
export function syncSelectionFromDom(view: EditorView): void {
  try {
    if (!view.hasFocus() || view.composing || view.state.selection instanceof NodeSelection) return;
    const selection = view.dom.ownerDocument.getSelection();
    const { anchorNode, focusNode } = selection ?? {};
    if (!selection || !anchorNode || !focusNode) return;
    if (!view.dom.contains(anchorNode) || !view.dom.contains(focusNode)) return;
    const anchor = view.posAtDOM(anchorNode, selection.anchorOffset);
    const head = view.posAtDOM(focusNode, selection.focusOffset);
    const current = view.state.selection;
    if (anchor === current.anchor && head === current.head) return;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, anchor, head)));
  } catch {
    // A position the page reports but the document cannot take: keep the editor's own.
  }
}
