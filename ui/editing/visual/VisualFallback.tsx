import { MarkdownPreview } from "../preview/MarkdownPreview";

/** Instead of the editor: why, a way to the Markdown editor, and the note as preview. */
export function VisualFallback({ message, text, onSource }: { message: string; text: string; onSource: () => void }) {
  return (
    <div className="rich-editor">
      <div className="rich-notice" role="status">
        <span>{message}</span>
        <button type="button" onClick={onSource}>
          Edit Markdown
        </button>
      </div>
      <MarkdownPreview text={text} />
    </div>
  );
}
