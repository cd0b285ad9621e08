// Wiki links, "[[Name]]", "[[Name#Heading|shown text]]", and embeds,
// "![[picture.png]]", as folders brought from other note apps write them:
// one markdown-it token each ("wiki_link"), whose markup is the link exactly
// as written and whose content is what lies between the brackets.
import type { MarkdownIt, StateInline } from "markdown-it";

const BANG = 0x21;
const OPEN = 0x5b;

function wikiLink(state: StateInline, silent: boolean): boolean {
  const { src, pos } = state;
  const embed = src.charCodeAt(pos) === BANG;
  const start = embed ? pos + 1 : pos;
  if (src.charCodeAt(start) !== OPEN || src.charCodeAt(start + 1) !== OPEN) return false;
  const close = src.indexOf("]]", start + 2);
  if (close < 0 || close > state.posMax) return false;
  const inner = src.slice(start + 2, close);
  if (inner.trim() === "" || /[[\]\n]/.test(inner)) return false;
  if (!silent) {
    const token = state.push("wiki_link", "", 0);
    token.content = inner;
    token.markup = src.slice(pos, close + 2);
    token.meta = { embed };
  }
  state.pos = close + 2;
  return true;
}

/** Adds the wiki-link rule to `md`; rendering the token is each renderer's own. */
export function wikiLinkSyntax(md: MarkdownIt): void {
  md.inline.ruler.before("link", "wiki_link", wikiLink);
}
