import type { EditorState } from "@milkdown/kit/prose/state";

/** What the formatting toolbar shows as pressed or chosen. */
export interface ToolbarState {
  readonly bold: boolean;
  readonly italic: boolean;
  readonly code: boolean;
  readonly strike: boolean;
  /** 0 outside a heading, else its level. */
  readonly heading: number;
  readonly table: boolean;
}

export const EMPTY_TOOLBAR_STATE: ToolbarState = {
  bold: false,
  italic: false,
  code: false,
  strike: false,
  heading: 0,
  table: false,
};

/**
 * Whether each mark is pressed: for a selection, when all of its text carries
 * the mark; for a caret, the marks about to be typed, else those before it.
 */
function activeMarks(state: EditorState): (name: string) => boolean {
  const { selection, storedMarks, doc } = state;
  if (!selection.empty) {
    let texts = 0;
    const counts = new Map<string, number>();
    doc.nodesBetween(selection.from, selection.to, (node) => {
      if (!node.isText) return true;
      texts++;
      for (const mark of node.marks) counts.set(mark.type.name, (counts.get(mark.type.name) ?? 0) + 1);
      return false;
    });
    if (texts > 0) return (name) => counts.get(name) === texts;
  }
  const marks = storedMarks ?? selection.$from.marks();
  return (name) => marks.some((mark) => mark.type.name === name);
}

export function toolbarStateOf(state: EditorState): ToolbarState {
  const { $from } = state.selection;
  const active = activeMarks(state);
  let heading = 0;
  let table = false;
  for (let depth = $from.depth; depth >= 0; depth--) {
    const node = $from.node(depth);
    if (heading === 0 && node.type.name === "heading") heading = Number(node.attrs.level) || 0;
    if (node.type.name === "table") table = true;
  }
  return {
    bold: active("strong"),
    italic: active("emphasis"),
    code: active("inlineCode"),
    strike: active("strike_through"),
    heading,
    table,
  };
}

export function sameToolbarState(a: ToolbarState, b: ToolbarState): boolean {
  return (
    a.bold === b.bold &&
    a.italic === b.italic &&
    a.code === b.code &&
    a.strike === b.strike &&
    a.heading === b.heading &&
    a.table === b.table
  );
}
