import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppShell } from "./shell/AppShell";
import { shellBridge } from "./state/bridge";
import { ConflictResolution } from "./state/conflictResolution";
import { DocumentStore } from "./state/documentStore";
import { createNotesApi } from "./state/notesApi";
import { NoteLinks } from "./state/noteLinks";
import { readPreferences, type PreferenceStorage } from "./state/preferences";
import { WorkspaceStore } from "./state/workspaceStore";
import { FileActions } from "./state/fileActions";
import { UndoNotice } from "./state/undoNotice";
import { SCAN_DELAY_MS, TaskTracker } from "./tasks/taskTracker";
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
const undo = new UndoNotice();
const tasks = new TaskTracker(api, documents, SCAN_DELAY_MS, undo, "handed");
const workspace = new WorkspaceStore(api, documents, storage, readPreferences(storage), tasks);
const files = new FileActions(api, documents, workspace, tasks, undo);
const links = new NoteLinks(api, documents, workspace);
const conflicts = new ConflictResolution(api, documents, files, undo, { open: (path) => workspace.openPath(path) });

// The last folder is restored while the first frame is drawn, not after it:
// the backend walks the folder meanwhile, and its list is ready sooner.
void workspace.start(bridge !== undefined);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppShell documents={documents} workspace={workspace} tasks={tasks} files={files} undo={undo} links={links} conflicts={conflicts} bridge={bridge} />
  </StrictMode>,
);
