import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { loadPdfJs } from "./editing/pdfLoader";
import { AppShell } from "./shell/AppShell";
import { shellBridge } from "./shell/bridge";
import { DocumentStore } from "./shell/documentStore";
import { createNotesApi } from "./shell/notesApi";
import type { PreferenceStorage } from "./shell/preferences";
import "./styles.css";

// Until the viewer lands, the loader is reachable for the start-up checks.
(window as unknown as { fernleafLoadPdf?: typeof loadPdfJs }).fernleafLoadPdf = loadPdfJs;

function pageStorage(): PreferenceStorage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

// Read once at start: whether the page runs inside the window shell.
const bridge = shellBridge();
const api = createNotesApi(bridge);
const store = new DocumentStore(api);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppShell store={store} api={api} bridge={bridge} storage={pageStorage()} />
  </StrictMode>,
);
