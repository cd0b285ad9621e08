import MarkdownIt, { type Env } from "markdown-it";
import type { StateBlock } from "markdown-it";
import { documentKind } from "../../notes/documentKind";
import { splitFrontMatter } from "../../notes/frontMatter";
import { frontMatterProperties } from "../../notes/frontMatterProperties";
import { pathAddressOf, wikiAddressOf } from "../../notes/linkTargets";
import { wikiLinkSyntax } from "../wikiLinkSyntax";

// The preview never loads or runs anything a note holds: raw HTML is shown as
// text, images become placeholders and links inert text with a tooltip. Links
// and images that name files of the notes folder carry their address in a
// data attribute; the view follows those on a click and draws those images
// through the notes store, never by address.
const renderer = new MarkdownIt({ html: false, linkify: true, typographer: false });
const { escapeHtml } = renderer.utils;
renderer.use(wikiLinkSyntax);

const WEB_ADDRESS = /^(https?|mailto):/i;

function placeholder(alt: string, data = ""): string {
  return `<span class="image-placeholder"${data}>[Image: ${escapeHtml(alt || "image")}]</span>`;
}

// A local image keeps its address aside for the view, which loads it after the text.
renderer.renderer.rules.image = (tokens, index) => {
  const token = tokens[index];
  const src = String(token.attrGet("src") ?? "");
  const address = pathAddressOf(src);
  const local = address !== null && address.target !== "" && documentKind(address.target) === "image";
  return placeholder(token.content, local ? ` data-image-path="${escapeHtml(src)}"` : "");
};

renderer.renderer.rules.link_open = (tokens, index) => {
  const href = String(tokens[index].attrGet("href") ?? "");
  const address = pathAddressOf(href);
  if (address) {
    const shown = address.target || `#${address.heading ?? ""}`;
    return `<span class="preview-link note-link" title="Click to open ${escapeHtml(shown)}" data-link-path="${escapeHtml(href)}">`;
  }
  const web = WEB_ADDRESS.test(href) ? ` data-web-link="${escapeHtml(href)}"` : "";
  return `<span class="preview-link" title="${escapeHtml(href)}"${web}>`;
};

renderer.renderer.rules.link_close = () => "</span>";

renderer.renderer.rules.wiki_link = (tokens, index) => {
  const { content, meta } = tokens[index];
  const { address, label } = wikiAddressOf(content);
  const inner = escapeHtml(content);
  if (meta?.embed && documentKind(address.target) === "image") {
    const alt = label === address.target ? address.target.slice(address.target.lastIndexOf("/") + 1) : label;
    return placeholder(alt, ` data-image-wiki="${inner}"`);
  }
  const shown = address.target || `#${address.heading ?? ""}`;
  return `<span class="preview-link wiki-link" title="Click to open ${escapeHtml(shown)}" data-wiki-link="${inner}">${escapeHtml(label)}</span>`;
};

// Front matter is shown as the note's properties, above it, not read as Markdown.
function frontMatter(state: StateBlock, startLine: number, _endLine: number, silent: boolean): boolean {
  const env = state.env as PreviewEnv;
  if (startLine !== 0 || env.midNote || state.sCount[0] !== 0) return false;
  const { prefix } = splitFrontMatter(state.src);
  if (prefix === "") {
    // Cut short, the text may lack the block's closing line that the whole note has.
    if (env.cutShort && /^(---|\+\+\+)\n/.test(state.src)) env.uncertain = true;
    return false;
  }
  if (silent) return true;
  const lines = prefix.split("\n").length - (prefix.endsWith("\n") ? 1 : 0);
  const token = state.push("front_matter", "", 0);
  token.block = true;
  token.map = [0, lines];
  token.content = prefix;
  state.line = lines;
  return true;
}

renderer.block.ruler.before("table", "front_matter", frontMatter);

renderer.renderer.rules.front_matter = (tokens, index) => {
  const prefix = tokens[index].content;
  const properties = frontMatterProperties(prefix);
  if (!properties) return `<pre class="front-matter-raw" aria-label="Properties"><code>${escapeHtml(prefix)}</code></pre>\n`;
  const rows = properties.map(
    ({ key, values }) =>
      `<div class="front-matter-property"><dt>${escapeHtml(key)}</dt><dd>${values
        .map((value) => `<span class="front-matter-value">${escapeHtml(value)}</span>`)
        .join("")}</dd></div>`,
  );
  return `<dl class="front-matter-properties" aria-label="Properties">${rows.join("")}</dl>\n`;
};

export function renderPreview(text: string): string {
  return renderer.render(text);
}

/**
 * What a parse found that the rest of the note depends on: the reference
 * definitions. A part of a note parsed on its own says where it lies:
 * `midNote` when it starts after the note's first line (no front matter
 * there), `cutShort` when it ends before the note does; `uncertain` comes
 * back when such a part cannot tell whether the note starts with front matter.
 */
export type PreviewEnv = Env & { midNote?: boolean; cutShort?: boolean; uncertain?: boolean };

/** One top-level block: its markup and the lines `[firstLine, endLine)` it was made from. */
export interface RenderedBlock {
  readonly html: string;
  readonly firstLine: number;
  readonly endLine: number;
}

/**
 * The same rendering cut at the note's top-level blocks: joined, the pieces
 * are exactly `renderPreview(text)`. A view that keeps the pieces it shows
 * only needs to replace the ones an edit changed.
 */
export function renderPreviewBlocks(text: string): string[] {
  return renderTopLevelBlocks(text, {}).map((block) => block.html);
}

/**
 * The blocks of `text` with their lines, references resolved through `env`
 * (definitions found are added to it). Lines are -1 for a block that came
 * without them; every block rule sets them at the top level.
 */
export function renderTopLevelBlocks(text: string, env: PreviewEnv): RenderedBlock[] {
  const tokens = renderer.parse(text, env);
  const blocks: RenderedBlock[] = [];
  let start = 0;
  let depth = 0;
  for (let index = 0; index < tokens.length; index++) {
    depth += tokens[index].nesting;
    if (depth === 0) {
      const map = tokens[start].map;
      const html = renderer.renderer.render(tokens.slice(start, index + 1), renderer.options, env);
      blocks.push({ html, firstLine: map?.[0] ?? -1, endLine: map?.[1] ?? -1 });
      start = index + 1;
    }
  }
  return blocks;
}
