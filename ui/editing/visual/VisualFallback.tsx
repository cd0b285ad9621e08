import type { LinkHost } from "../../state/noteLinks";
import { MarkdownPreview } from "../preview/MarkdownPreview";

/** Instead of the editor: why, a way to the Markdown editor, and the note as preview. */
export function VisualFallback(props: { message: string; text: string; onSource: () => void; links?: LinkHost }) {
  const { message, text, onSource, links } = props;
  return (
    <div className="rich-editor">
      <div className="rich-notice" role="status">
        <span>{message}</span>
        <button type="button" onClick={onSource}>
          Edit Markdown
        </button>
      </div>
      <MarkdownPreview text={text} links={links} />
    </div>
  );
}
