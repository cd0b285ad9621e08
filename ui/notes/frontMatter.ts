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
  // Asked on every keystroke in the visual editor, so only the lines that hold
  // "[^" at all are looked at, not every line of a long note.
  for (let at = body.indexOf("[^"); at >= 0; at = body.indexOf("[^", at + 2)) {
    const lineStart = body.lastIndexOf("\n", at - 1) + 1;
    if (at - lineStart > 3) continue;
    const lineEnd = body.indexOf("\n", at);
    if (FOOTNOTE_DEFINITION.test(body.slice(lineStart, lineEnd < 0 ? body.length : lineEnd))) return FOOTNOTE_NOTICE;
  }
  return null;
}
