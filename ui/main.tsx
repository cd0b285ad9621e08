import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "./shell/AppShell";
import { shellBridge } from "./state/bridge";
import { DocumentStore } from "./state/documentStore";
import { createNotesApi } from "./state/notesApi";
import { NoteLinks } from "./state/noteLinks";
import { readPreferences, type PreferenceStorage } from "./state/preferences";
import { WorkspaceStore } from "./state/workspaceStore";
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
const links = new NoteLinks(api, documents, workspace);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppShell documents={documents} workspace={workspace} tasks={tasks} links={links} bridge={bridge} />
  </StrictMode>,
);
