// A note's text in two forms: on disk (its own line endings, maybe a
// byte-order mark) and in the editors (LF only, no mark).

export type LineEnding = "\n" | "\r\n";

const BOM = "\uFEFF";

export function normalizeText(content: string): string {
  const body = content.startsWith(BOM) ? content.slice(1) : content;
  return body.replace(/\r\n?/g, "\n");
}

/** CR LF when the disk text holds one anywhere; lone CR files come back as LF. */
export function lineEndingOf(content: string): LineEnding {
  return content.includes("\r\n") ? "\r\n" : "\n";
}

export function byteOrderMarkOf(content: string): string {
  return content.startsWith(BOM) ? BOM : "";
}

export function diskText(text: string, eol: LineEnding, bom: string): string {
  return bom + (eol === "\n" ? text : text.replace(/\n/g, eol));
}
