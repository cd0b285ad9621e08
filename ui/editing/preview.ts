import MarkdownIt from "markdown-it";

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

/**
 * The same rendering cut at the note's top-level blocks: joined, the pieces
 * are exactly `renderPreview(text)`. A view that keeps the pieces it shows
 * only needs to replace the ones an edit changed.
 */
export function renderPreviewBlocks(text: string): string[] {
  const env = {};
  const tokens = renderer.parse(text, env);
  const blocks: string[] = [];
  let start = 0;
  let depth = 0;
  for (let index = 0; index < tokens.length; index++) {
    depth += tokens[index].nesting;
    if (depth === 0) {
      blocks.push(renderer.renderer.render(tokens.slice(start, index + 1), renderer.options, env));
      start = index + 1;
    }
  }
  return blocks;
}
