import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./shell/App";
import { loadPdfJs } from "./editing/pdfLoader";
import "./styles.css";

// Until the viewer lands, the loader is reachable for the start-up checks.
(window as unknown as { fernleafLoadPdf?: typeof loadPdfJs }).fernleafLoadPdf = loadPdfJs;

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
