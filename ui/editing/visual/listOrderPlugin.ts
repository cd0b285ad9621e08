import type { Ctx } from "@milkdown/kit/ctx";
import { bulletListSchema, listItemSchema, orderedListSchema } from "@milkdown/kit/preset/commonmark";
import type { Node } from "@milkdown/kit/prose/model";
import { Plugin, PluginKey, type EditorState, type Transaction } from "@milkdown/kit/prose/state";
import { $prose } from "@milkdown/kit/utils";
import { replacedBlocks } from "./topLevelBlocks";

// The preset keeps ordered items' labels ("1.", "2.") and the kind of their
// list in step after every transaction by walking the whole document, which
// on a long note costs more than the keystroke itself. The same rules are
// applied here only to the top-level blocks a transaction replaced: all the
// others were left in step by the transactions before.

function keepListsInStep(ctx: Ctx, transactions: readonly Transaction[], oldState: EditorState, newState: EditorState) {
  if (oldState.doc === newState.doc) return null;
  if (transactions.some((tr) => tr.getMeta("addToHistory") === false || !tr.isGeneric)) return null;
  const orderedList = orderedListSchema.type(ctx);
  const bulletList = bulletListSchema.type(ctx);
  const listItem = listItemSchema.type(ctx);
  let tr = newState.tr;
  let changed = false;

  const relabel = (attrs: Record<string, unknown>, index: number, order = 1) => {
    const label = `${index + order}.`;
    if (attrs.label === label) return false;
    attrs.label = label;
    return true;
  };

  const visit = (node: Node, pos: number, parent: Node | null, index: number) => {
    if (node.type === bulletList) {
      const first = node.maybeChild(0);
      if (first?.type === listItem && first.attrs.listType === "ordered") {
        changed = true;
        tr.setNodeMarkup(pos, orderedList, { spread: true });
        node.descendants((child, childPos, _parent, childIndex) => {
          if (child.type === listItem) {
            const attrs = { ...child.attrs };
            if (relabel(attrs, childIndex)) tr = tr.setNodeMarkup(pos + 1 + childPos, undefined, attrs);
          }
          return false;
        });
      }
    } else if (node.type === listItem && parent?.type === orderedList) {
      const attrs = { ...node.attrs };
      let itemChanged = false;
      if (attrs.listType !== "ordered") {
        attrs.listType = "ordered";
        itemChanged = true;
      }
      if (parent.maybeChild(0)) itemChanged = relabel(attrs, index, (parent.attrs.order as number) ?? 1) || itemChanged;
      if (itemChanged) {
        tr = tr.setNodeMarkup(pos, undefined, attrs);
        changed = true;
      }
    }
  };

  const doc = newState.doc;
  const [first, end] = replacedBlocks(oldState.doc, doc);
  let offset = 0;
  for (let index = 0; index < end; index++) {
    const block = doc.child(index);
    if (index >= first) {
      visit(block, offset, doc, index);
      block.descendants((node, pos, parent, childIndex) => visit(node, offset + 1 + pos, parent, childIndex));
    }
    offset += block.nodeSize;
  }
  return changed ? tr.setMeta("addToHistory", false) : null;
}

export const listOrderPlugin = $prose(
  (ctx) =>
    new Plugin({
      key: new PluginKey("fernleaf-list-order"),
      appendTransaction: (transactions, oldState, newState) => keepListsInStep(ctx, transactions, oldState, newState),
    }),
);
