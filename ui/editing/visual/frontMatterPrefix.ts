import { splitFrontMatter } from "../../notes/frontMatter";

/**
 * A body written by the visual editor, behind the front matter of the text
 * the editor last knew: the block is never shown there, so it never changes.
 */
export function withFrontMatterOf(lastText: string, body: string): string {
  return splitFrontMatter(lastText).prefix + body;
}
