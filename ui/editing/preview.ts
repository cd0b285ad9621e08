import MarkdownIt from "markdown-it";

// Notes are rendered with raw HTML off, so nothing a note holds runs.
const renderer = new MarkdownIt({ html: false, linkify: true, typographer: false });

export function renderPreview(markdownText: string): string {
  return renderer.render(markdownText);
}
