import { commandsCtx } from "@milkdown/kit/core";
import type { Ctx } from "@milkdown/kit/ctx";
import { wrapInBulletListCommand } from "@milkdown/kit/preset/commonmark";
import type { Node } from "@milkdown/kit/prose/model";
import type { EditorState } from "@milkdown/kit/prose/state";
import type { EditorView } from "@milkdown/kit/prose/view";

function listItemAround(state: EditorState): { node: Node; pos: number } | null {
  const { $from } = state.selection;
  for (let depth = $from.depth; depth > 0; depth--) {
    const node = $from.node(depth);
    if (node.type.name === "list_item") return { node, pos: $from.before(depth) };
  }
  return null;
}

/**
 * A plain list item becomes an open task and a task (open or done) a plain
 * item again; outside a list the block first becomes a bullet list.
 */
export function toggleTaskList(ctx: Ctx, view: EditorView): boolean {
  let item = listItemAround(view.state);
  if (!item) {
    ctx.get(commandsCtx).call(wrapInBulletListCommand.key);
    item = listItemAround(view.state);
  }
  if (!item) return false;
  const isTask = item.node.attrs.checked !== null && item.node.attrs.checked !== undefined;
  view.dispatch(view.state.tr.setNodeAttribute(item.pos, "checked", isTask ? null : false));
  return true;
}
