import { useLayoutEffect, useRef } from "react";
import { patchBlocks, type ShownPreview } from "./previewPatch";
import { PreviewRenderer } from "./previewRenderer";
import type { TextEdit } from "../../notes/textChange";

/**
 * The inert rendering of a note. Only the top-level blocks that changed are
 * replaced; a long note is rendered off the typing path and catches up as
 * soon as its latest text is rendered.
 */
export function MarkdownPreview({ text, edit = null }: { text: string; edit?: TextEdit | null }) {
  const host = useRef<HTMLElement>(null);
  const renderer = useRef<PreviewRenderer | null>(null);

  useLayoutEffect(() => {
    let shown: ShownPreview = [];
    host.current?.replaceChildren();
    const preview = new PreviewRenderer((blocks) => {
      if (host.current) shown = patchBlocks(host.current, shown, blocks);
    });
    renderer.current = preview;
    return () => {
      preview.dispose();
      renderer.current = null;
    };
  }, []);

  useLayoutEffect(() => {
    renderer.current?.render(text, edit);
    // The edit comes with its text: a new edit always brings a new text.
  }, [text]);

  return <article className="markdown-preview" ref={host} />;
}
