import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey, type Transaction } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet, type EditorView } from "@milkdown/kit/prose/view";
import { positionOfBlock, replacedBlocks } from "./topLevelBlocks";

// Blocks the editor could not write back with the same meaning stay in the
// note exactly as written: they are shown, and can be removed whole, but no
// change inside them is accepted. Markdown mode edits them. Which blocks they
// are is found out as they are first edited, and in the background; each
// found is marked by a transaction carrying it.

export const KEPT_BLOCK_TITLE = "Kept exactly as written: edit this part in Markdown mode.";

export const keptBlocksKey = new PluginKey<DecorationSet>("fernleaf-kept-blocks");

/** A transaction that marks `nodes` (top-level blocks of the current document) as kept. */
export function markKept(view: EditorView, nodes: readonly Node[]): void {
  if (nodes.length > 0) view.dispatch(view.state.tr.setMeta(keptBlocksKey, nodes));
}

function withMarked(decorations: DecorationSet, doc: Node, nodes: readonly Node[]): DecorationSet {
  const wanted = new Set(nodes);
  const added: Decoration[] = [];
  doc.forEach((node, offset) => {
    if (!wanted.has(node)) return;
    const end = offset + node.nodeSize;
    if (decorations.find(offset, end, (spec) => spec.kept === true).some((found) => found.from === offset)) return;
    added.push(Decoration.node(offset, end, { class: "kept-block", contenteditable: "false", title: KEPT_BLOCK_TITLE }, { kept: true }));
  });
  return decorations.add(doc, added);
}

/**
 * The blocks of `tr`'s document before it that it changes and that are kept
 * (`kept` tells); a block removed whole does not count.
 */
export function keptBlocksChanged(tr: Transaction, kept: (node: Node) => boolean): Node[] {
  if (!tr.docChanged) return [];
  const { before, doc } = tr;
  const [start, end] = replacedBlocks(before, doc);
  const endBefore = before.childCount - (doc.childCount - end);
  const changed: Node[] = [];
  for (let index = start; index < endBefore; index++) {
    const node = before.child(index);
    if (!kept(node)) continue;
    const offset = positionOfBlock(before, index);
    const from = tr.mapping.mapResult(offset, 1);
    const to = tr.mapping.mapResult(offset + node.nodeSize, -1);
    if (to.pos <= from.pos) continue; // removed whole
    const same = !from.deleted && doc.nodeAt(from.pos) === node && to.pos - from.pos === node.nodeSize;
    if (!same) changed.push(node);
  }
  return changed;
}

/** `kept` is asked about a block only when a transaction changes it. */
export function keptBlocksPlugin(kept: (node: Node) => boolean): Plugin<DecorationSet> {
  let view: EditorView | null = null;
  return new Plugin<DecorationSet>({
    key: keptBlocksKey,
    state: {
      init: () => DecorationSet.empty,
      apply: (tr, decorations) => {
        const mapped = tr.docChanged ? decorations.map(tr.mapping, tr.doc) : decorations;
        const marked = tr.getMeta(keptBlocksKey) as readonly Node[] | undefined;
        return marked ? withMarked(mapped, tr.doc, marked) : mapped;
      },
    },
    filterTransaction: (tr) => {
      const refused = keptBlocksChanged(tr, kept);
      if (refused.length === 0) return true;
      // Shown as kept from now on, if it was not yet.
      const target = view;
      if (target) queueMicrotask(() => markKept(target, refused));
      return false;
    },
    view: (editorView) => {
      view = editorView;
      return { destroy: () => void (view = null) };
    },
    props: {
      decorations: (state) => keptBlocksKey.getState(state),
    },
  });
}
