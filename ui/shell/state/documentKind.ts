export type DocumentKind = "markdown" | "pdf" | "image";

// Decided by the name's ending alone, like the backend's file kinds.
const KINDS: ReadonlyArray<[RegExp, DocumentKind]> = [
  [/\.(md|markdown)$/i, "markdown"],
  [/\.pdf$/i, "pdf"],
  [/\.(svg|png|jpg|jpeg)$/i, "image"],
];

export function documentKind(path: string): DocumentKind | null {
  for (const [ending, kind] of KINDS) if (ending.test(path)) return kind;
  return null;
}
