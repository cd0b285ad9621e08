import MarkdownIt, { type StateCore } from "markdown-it";

// Whether writing a note back changes what it says. Both texts are rendered
// with CommonMark, tables and strikethrough, raw HTML kept, and compared. The
// serializer's own normalisations (other bullet and rule characters, "#"
// headings, fences, escapes, renumbered lists) render the same. Two need help:
// - bare addresses ("www.example.com", "https://example.com") are links to the
//   editor, as in GitHub Markdown, and come back as explicit links; so they
//   are read as links on both sides;
// - a done task written "[X]" comes back as "[x]", which this renderer shows
//   as plain text; so that box is read in lower case on both sides.

const renderer = new MarkdownIt({ html: true, linkify: true, typographer: false });
renderer.linkify.set({ fuzzyLink: true });

const UPPER_CASE_BOX = /^\[X\](?=\s|$)/;

renderer.core.ruler.push("task_box_case", (state: StateCore) => {
  const tokens = state.tokens;
  for (let index = 2; index < tokens.length; index++) {
    const inline = tokens[index];
    if (inline.type !== "inline" || tokens[index - 1].type !== "paragraph_open") continue;
    if (tokens[index - 2].type !== "list_item_open") continue;
    const first = inline.children?.[0];
    if (first?.type === "text" && UPPER_CASE_BOX.test(first.content)) {
      first.content = "[x]" + first.content.slice(3);
    }
  }
  return true;
});

export function changesMeaning(before: string, after: string): boolean {
  return before !== after && renderer.render(before) !== renderer.render(after);
}

export const CHANGES_MEANING_MESSAGE =
  "Editing it here would change how some of its Markdown reads. You can read it here and edit it in Markdown mode.";
