import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey, type Transaction } from "@milkdown/kit/prose/state";
import { Decoration, DecorationSet } from "@milkdown/kit/prose/view";

// Blocks the editor could not write back with the same meaning stay in the
// note exactly as written: they are shown, and can be removed whole, but no
// change inside them is accepted. Markdown mode edits them.

export const KEPT_BLOCK_TITLE = "Kept exactly as written: edit this part in Markdown mode.";

const keptBlocksKey = new PluginKey<DecorationSet>("fernleaf-kept-blocks");

function decorationsFor(doc: Node, kept: ReadonlySet<Node>): DecorationSet {
  if (kept.size === 0) return DecorationSet.empty;
  const decorations: Decoration[] = [];
  doc.forEach((node, offset) => {
    if (kept.has(node)) {
      decorations.push(
        Decoration.node(offset, offset + node.nodeSize, {
          class: "kept-block",
          contenteditable: "false",
          title: KEPT_BLOCK_TITLE,
        }),
      );
    }
  });
  return DecorationSet.create(doc, decorations);
}

/** Whether `tr` leaves every kept block of its document either as it was or gone entirely. */
export function keepsBlocks(tr: Transaction, kept: ReadonlySet<Node>): boolean {
  if (!tr.docChanged || kept.size === 0) return true;
  let keeps = true;
  tr.before.forEach((node, offset) => {
    if (!keeps || !kept.has(node)) return;
    const start = tr.mapping.mapResult(offset, 1);
    const end = tr.mapping.mapResult(offset + node.nodeSize, -1);
    if (end.pos <= start.pos) return; // removed whole
    keeps = !start.deleted && tr.doc.nodeAt(start.pos) === node && end.pos - start.pos === node.nodeSize;
  });
  return keeps;
}

/** `kept` is asked for each new editor state, so a note read again brings its own. */
export function keptBlocksPlugin(kept: () => ReadonlySet<Node>): Plugin<DecorationSet> {
  return new Plugin<DecorationSet>({
    key: keptBlocksKey,
    state: {
      init: (_, state) => decorationsFor(state.doc, kept()),
      apply: (tr, decorations) => (tr.docChanged ? decorations.map(tr.mapping, tr.doc) : decorations),
    },
    filterTransaction: (tr) => keepsBlocks(tr, kept()),
    props: {
      decorations: (state) => keptBlocksKey.getState(state),
    },
  });
}
