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

export function toolbarStateOf(state: EditorState): ToolbarState {
  const { $from } = state.selection;
  // Marks about to be typed win over the marks already at the cursor.
  const marks = state.storedMarks ?? $from.marks();
  const active = (name: string) => marks.some((mark) => mark.type.name === name);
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
