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
