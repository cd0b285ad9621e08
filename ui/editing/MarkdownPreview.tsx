import { useMemo } from "react";
import { renderPreview } from "./preview";

/** The inert rendering of a note, recomputed only when its text changes. */
export function MarkdownPreview({ text }: { text: string }) {
  const html = useMemo(() => renderPreview(text), [text]);
  return <article className="markdown-preview" dangerouslySetInnerHTML={{ __html: html }} />;
}
