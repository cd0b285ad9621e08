import type { ConflictResolution } from "../state/conflictResolution";
import { useEffect, useMemo, useRef } from "react";
import type { TaskTracker } from "../tasks/taskTracker";
import { TodosPage } from "./todos/TodosPage";
import { listenToBackend } from "./backendEvents";
import type { ShellBridge } from "../state/bridge";
import type { LinkHost } from "../state/noteLinks";
import { FilesPage } from "./files/FilesPage";
import { searchFieldRef } from "./files/searchField";
import { HomePage } from "./home/HomePage";
import { recoverLostFocus } from "./lostFocus";
import { NavigationRail } from "./NavigationRail";
import { DialogHost } from "./NoteDialog";
import { FileActionDialogHost } from "./FileActionDialog";
import { Notice } from "./Notice";
import { UndoBar } from "./UndoBar";
import { ReaderPane } from "./reader/ReaderPane";
import { keyHandler, sheetKeyHandler } from "./shortcuts";
import type { DocumentStore } from "../state/documentStore";
import type { FileActions } from "../state/fileActions";
import { followDocuments } from "../state/followDocuments";
import type { UndoNotice } from "../state/undoNotice";
import { StoresContext, useTasks, useWorkspace, type Stores } from "./stores";
import type { WorkspaceStore } from "../state/workspaceStore";
import { TopBar } from "./TopBar";

export interface AppShellProps {
  documents: DocumentStore;
  workspace: WorkspaceStore;
  tasks: TaskTracker;
  files: FileActions;
  undo: UndoNotice;
  /** Follows the open note's links and reads its pictures. */
  links?: LinkHost;
  conflicts: ConflictResolution;
  /** The window shell's page API; absent in a plain browser. */
  bridge: ShellBridge | undefined;
}

/** The root view: wires the stores to the window's events and keys, and lays out the frame. */
export function AppShell({ documents, workspace, tasks, files, undo, links, conflicts, bridge }: AppShellProps) {
  const insideShell = bridge !== undefined;
  const stores = useMemo<Stores>(
    () => ({ documents, workspace, tasks, files, undo, links, conflicts, insideShell, destroyWindow: bridge && (() => bridge.destroyWindow()) }),
    [documents, workspace, tasks, files, undo, links, conflicts, insideShell, bridge],
  );

  const frame = useRef<HTMLDivElement>(null);

  useEffect(() => followDocuments(documents, [workspace, tasks]), [documents, workspace, tasks]);
  useEffect(() => (bridge ? tasks.listen(bridge) : undefined), [bridge, tasks]);
  useEffect(() => void workspace.start(insideShell), [workspace, insideShell]);
  useEffect(() => (bridge ? listenToBackend(bridge, workspace, documents) : undefined), [bridge, workspace, documents]);
  useEffect(() => {
    const onKeyDown = keyHandler(workspace, documents, () => searchFieldRef.current?.focus());
    const onSheetKey = sheetKeyHandler(workspace);
    window.addEventListener("keydown", onKeyDown);
    window.addEventListener("keydown", onSheetKey, true);
    return () => {
      window.removeEventListener("keydown", onKeyDown);
      window.removeEventListener("keydown", onSheetKey, true);
    };
  }, [workspace, documents]);
  useEffect(
    () => (frame.current ? recoverLostFocus(frame.current, () => workspace.getSnapshot().focusRequest !== null) : undefined),
    [workspace],
  );

  return (
    <StoresContext.Provider value={stores}>
      <div className="app-shell" ref={frame}>
        <Rail />
        <main className="main-panel">
          <TopBar />
          <Notice />
          <UndoBar />
          <CurrentPage />
        </main>
        <DialogHost />
        <FileActionDialogHost />
      </div>
    </StoresContext.Provider>
  );
}

function Rail() {
  const hasOpenTasks = useTasks((state) => state.result.tasks.some((task) => !task.checked));
  const toggling = useTasks((state) => state.toggling);
  return <NavigationRail hasOpenTasks={hasOpenTasks} locked={toggling} />;
}

function Home() {
  const tasks = useTasks((state) => state.result.tasks);
  const toggling = useTasks((state) => state.toggling);
  return <HomePage tasks={tasks} locked={toggling} />;
}

function CurrentPage() {
  const page = useWorkspace((state) => state.page);
  const folderKey = useWorkspace((state) => state.folderPath) ?? "no-folder";
  if (page === "home") return <Home />;
  if (page === "todos") return <TodosPage key={folderKey} />;
  return <FilesPage reader={<ReaderPane />} />;
}
