import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "./shell/AppShell";
import { shellBridge } from "./shell/bridge";
import { DocumentStore } from "./shell/state/documentStore";
import { createNotesApi } from "./shell/state/notesApi";
import { readPreferences, type PreferenceStorage } from "./shell/state/preferences";
import { WorkspaceStore } from "./shell/state/workspaceStore";
import { TaskTracker } from "./tasks/taskTracker";
import "./styles.css";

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
const documents = new DocumentStore(api);
const storage = pageStorage();
const tasks = new TaskTracker(api, documents);
const workspace = new WorkspaceStore(api, documents, storage, readPreferences(storage), tasks);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppShell documents={documents} workspace={workspace} tasks={tasks} bridge={bridge} />
  </StrictMode>,
);
