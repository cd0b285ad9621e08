// Finding a heading of the note in the Markdown editor, for a followed link
// that names one: headings are read from the editor's syntax tree (so a "#"
// line in a code block or the front matter is no heading) and matched by the
// same key the preview and the visual editor use.

import { ensureSyntaxTree } from "@codemirror/language";
import { EditorSelection, type EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { headingKey } from "../../notes/linkTargets";
import { frontMatterLength } from "./frontMatterLength";

const HEADING = /^(ATXHeading[1-6]|SetextHeading[12])$/;
// Markup the preview does not show as text: "#" marks, emphasis, code ticks, link brackets and addresses.
const NOT_SHOWN = /Mark$|^(URL|LinkTitle|LinkLabel)$/;

type Tree = NonNullable<ReturnType<typeof ensureSyntaxTree>>;

// Parsing a long note is spread over the attempts the link's follower makes.
const PARSE_BUDGET_MS = 30;

/** The text a heading shows, its markup left out. */
function shownText(state: EditorState, tree: Tree, from: number, to: number): string {
  let text = "";
  let at = from;
  tree.iterate({
    from,
    to,
    enter: (node) => {
      if (node.to <= from || node.from >= to || !NOT_SHOWN.test(node.name)) return;
      text += state.doc.sliceString(at, node.from);
      at = node.to;
      return false;
    },
  });
  return text + state.doc.sliceString(at, to);
}

/**
 * Where the first heading `heading` names starts; null when the note has
 * none, undefined while the note is not parsed far enough to tell.
 */
export function headingPosition(state: EditorState, heading: string, budgetMs = PARSE_BUDGET_MS): number | null | undefined {
  const tree = ensureSyntaxTree(state, state.doc.length, budgetMs);
  if (!tree) return undefined;
  const wanted = headingKey(heading);
  const body = frontMatterLength(state.doc);
  let found: number | null = null;
  tree.iterate({
    from: body,
    enter: (node) => {
      if (found !== null) return false;
      if (!HEADING.test(node.name)) return;
      if (node.from >= body && headingKey(shownText(state, tree, node.from, node.to)) === wanted) found = node.from;
      return false;
    },
  });
  return found;
}

/** Puts the cursor on the heading `heading` names and scrolls it to the top; false when there is none (yet). */
export function revealHeadingInSource(view: EditorView, heading: string): boolean {
  const position = headingPosition(view.state, heading);
  if (position === null || position === undefined) return false;
  view.dispatch({
    selection: EditorSelection.cursor(position),
    effects: EditorView.scrollIntoView(position, { y: "start" }),
  });
  return true;
}
