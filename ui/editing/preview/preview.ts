import MarkdownIt, { type Env } from "markdown-it";

// The preview never loads or runs anything a note holds: raw HTML is shown as
// text, images become placeholders and links inert text with a tooltip.
const renderer = new MarkdownIt({ html: false, linkify: true, typographer: false });
const { escapeHtml } = renderer.utils;

renderer.renderer.rules.image = (tokens, index) =>
  `<span class="image-placeholder">[Image: ${escapeHtml(tokens[index].content || "image")}]</span>`;

renderer.renderer.rules.link_open = (tokens, index) =>
  `<span class="preview-link" title="${escapeHtml(String(tokens[index].attrGet("href") ?? ""))}">`;

renderer.renderer.rules.link_close = () => "</span>";

export function renderPreview(text: string): string {
  return renderer.render(text);
}

/** What a parse found that the rest of the note depends on: the reference definitions. */
export type PreviewEnv = Env;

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
