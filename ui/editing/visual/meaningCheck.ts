import MarkdownIt, { type StateCore } from "markdown-it";
import { wikiLinkSyntax } from "../wikiLinkSyntax";

// How Markdown reads, to tell whether writing a block back changes what it
// says, and the reader the visual editor reads notes with. Texts are read
// with CommonMark, tables and strikethrough, raw HTML kept, as the preview
// does, and rendered and compared. The serializer's own normalisations (other
// bullet and rule characters, "#" headings, fences, escapes, renumbered
// lists) render the same. Two need help:
// - a done task written "[X]" comes back as "[x]", which this renderer shows
//   as plain text; so that box is read in lower case on both sides;
// - a link whose whole text is bold (or italic, struck) comes back as bold
//   text that is a link ("[**a**](u)" as "**[a](u)**"), and bold italic text
//   as italic bold ("**_a_**" as "_**a**_"), which look the same; so links
//   are read inside marks, and italic inside bold, on both sides.
// Bare addresses are not looked for: the editor shows them as the text they
// are, and the serializer escapes them ("www\.example.org") to keep them so;
// looking for them also costs five times the reading of a long note.

/** The reader of the visual editor and of its checks. */
export const markdownIt = new MarkdownIt({ html: true, linkify: false, typographer: false });
const renderer = markdownIt;

// Wiki links read as one piece, and mean the text they are written as.
renderer.use(wikiLinkSyntax);
renderer.renderer.rules.wiki_link = (tokens, index) => renderer.utils.escapeHtml(tokens[index].markup);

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

const MARK_INSIDE_LINK = /<a((?: [^>]*)?)><(strong|em|s)>((?:(?!<\/?a[ >]|<\/?\2>)[\s\S])*)<\/\2><\/a>/g;

const BOLD_INSIDE_ITALIC = /<em><strong>((?:(?!<\/?(?:em|strong)>)[\s\S])*)<\/strong><\/em>/g;

function read(text: string): string {
  let html = renderer.render(text);
  for (let before = ""; before !== html; ) {
    before = html;
    html = html.replace(MARK_INSIDE_LINK, "<$2><a$1>$3</a></$2>").replace(BOLD_INSIDE_ITALIC, "<strong><em>$1</em></strong>");
  }
  return html;
}

/** How `text` reads, as HTML; `definitions` are link definitions from elsewhere in the note. */
export function renderMeaning(text: string, definitions = ""): string {
  // Only a text with a "]" can use a definition.
  return read(definitions === "" || !text.includes("]") ? text : text + "\n\n" + definitions);
}

/**
 * The note's link definitions written out again, so that a block read on its
 * own resolves "[text][label]" as it does in the whole note.
 */
export function linkDefinitionsOf(text: string): string {
  if (!text.includes("]:")) return "";
  const env: { references?: Record<string, { href: string; title: string }> } = {};
  renderer.parse(text, env);
  return Object.entries(env.references ?? {})
    .map(([label, { href, title }]) => {
      const titled = title ? ` "${title.replace(/["\\]/g, "\\$&")}"` : "";
      // Labels are kept as written (escapes included), folded to upper case.
      return `[${label}]: <${href.replace(/[<>\n]/g, encodeURIComponent)}>${titled}`;
    })
    .join("\n");
}
