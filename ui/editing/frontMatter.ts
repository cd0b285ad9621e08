// A leading YAML ("---") or TOML ("+++") block, kept apart from the Markdown
// body. Texts use "\n" line breaks only.

const BLOCK = /^(---|\+\+\+)\n([\s\S]*?)\n\1(?:\n|$)/;
const YAML_KEY = /^[\w'".-]+\s*:/m;
const TOML_KEY = /^[\w".-]+\s*=/m;

export interface FrontMatterSplit {
  /** The whole block as written, with the line break after it; or "". */
  readonly prefix: string;
  readonly body: string;
}

export function splitFrontMatter(text: string): FrontMatterSplit {
  const match = BLOCK.exec(text);
  if (match) {
    const [block, delimiter, inner] = match;
    // A leading thematic break with prose after it is not front matter.
    const keyLine = delimiter === "---" ? YAML_KEY : TOML_KEY;
    if (inner.trim() === "" || keyLine.test(inner)) {
      return { prefix: block, body: text.slice(block.length) };
    }
  }
  return { prefix: "", body: text };
}

export const FOOTNOTE_NOTICE =
  "This note contains footnotes. You can read it here and edit it in Markdown mode.";

const FOOTNOTE_DEFINITION = /^ {0,3}\[\^[^\]]+\]:/;

/** The notice for notes with footnote definitions, which the visual editor cannot keep. */
export function footnoteNotice(text: string): string | null {
  const { body } = splitFrontMatter(text);
  return body.split("\n").some((line) => FOOTNOTE_DEFINITION.test(line)) ? FOOTNOTE_NOTICE : null;
}
