import { isNotePath } from "./noteNames";

export type DocumentKind = "markdown" | "pdf" | "image";

// For a path the page has not seen listed; listed entries carry the backend's own `kind`.
const ASSET_KINDS: ReadonlyArray<[RegExp, DocumentKind]> = [
  [/(?<=[^/])\.pdf$/i, "pdf"],
  [/(?<=[^/])\.(svg|png|jpg|jpeg)$/i, "image"],
];

export function documentKind(path: string): DocumentKind | null {
  if (isNotePath(path)) return "markdown";
  for (const [ending, kind] of ASSET_KINDS) if (ending.test(path)) return kind;
  return null;
}
