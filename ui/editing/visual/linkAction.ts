import { commandsCtx } from "@milkdown/kit/core";
import type { Ctx } from "@milkdown/kit/ctx";
import { linkSchema, toggleLinkCommand } from "@milkdown/kit/preset/commonmark";
import type { EditorView } from "@milkdown/kit/prose/view";

/**
 * With nothing selected the address itself goes in as linked text; a
 * selection is linked, or unlinked when it already holds a link.
 */
export function applyLink(ctx: Ctx, view: EditorView, address: string): boolean {
  const { state } = view;
  if (!state.selection.empty) return ctx.get(commandsCtx).call(toggleLinkCommand.key, { href: address });
  const at = state.selection.from;
  const link = linkSchema.type(ctx).create({ href: address });
  view.dispatch(state.tr.insertText(address, at).addMark(at, at + address.length, link));
  return true;
}
