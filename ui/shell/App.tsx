import { useEffect, useRef, useState } from "react";
import { FileText } from "lucide-react";
import { insideShell } from "./bridge";
import { mountSourceEditor } from "../editing/sourceEditor";
import { renderPreview } from "../editing/preview";

const WELCOME = "# Fernleaf\n\nA quiet home for your Markdown notes.\n";

export function App() {
  const editorHost = useRef<HTMLDivElement>(null);
  const [text] = useState(WELCOME);

  useEffect(() => {
    if (!editorHost.current) return;
    const view = mountSourceEditor(editorHost.current, text);
    return () => view.destroy();
  }, [text]);

  return (
    <main className="welcome">
      <h1>
        <FileText size={22} aria-hidden="true" /> Fernleaf
      </h1>
      <p className="welcome-status">{insideShell() ? "Running in the Fernleaf window." : "Running in a browser."}</p>
      <div className="welcome-editor" ref={editorHost} />
      <div className="welcome-preview" dangerouslySetInnerHTML={{ __html: renderPreview(text) }} />
    </main>
  );
}
