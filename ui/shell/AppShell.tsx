import { useEffect, useMemo } from "react";
import { TodosPage } from "../tasks/TodosPage";
import { listenToBackend } from "./backendEvents";
import type { ShellBridge } from "./bridge";
import { FilesPage } from "./files/FilesPage";
import { searchFieldRef } from "./files/searchField";
import { HomePage, type TaskSummary } from "./home/HomePage";
import { NavigationRail } from "./NavigationRail";
import { DialogHost } from "./NoteDialog";
import { Notice } from "./Notice";
import { ReaderPane } from "./reader/ReaderPane";
import { keyHandler } from "./shortcuts";
import type { DocumentStore } from "./state/documentStore";
import { StoresContext, useWorkspace, type Stores } from "./state/stores";
import type { WorkspaceStore } from "./state/workspaceStore";
import { TopBar } from "./TopBar";

export interface AppShellProps {
  documents: DocumentStore;
  workspace: WorkspaceStore;
  /** The window shell's page API; absent in a plain browser. */
  bridge: ShellBridge | undefined;
}

// The task list arrives with the task tracker; until then there are none.
const NO_TASKS: readonly TaskSummary[] = [];

/** The root view: wires the stores to the window's events and keys, and lays out the frame. */
export function AppShell({ documents, workspace, bridge }: AppShellProps) {
  const insideShell = bridge !== undefined;
  const stores = useMemo<Stores>(() => ({ documents, workspace, insideShell }), [documents, workspace, insideShell]);

  useEffect(() => workspace.attach(), [workspace]);
  useEffect(() => void workspace.start(insideShell), [workspace, insideShell]);
  useEffect(() => (bridge ? listenToBackend(bridge, workspace, documents) : undefined), [bridge, workspace, documents]);
  useEffect(() => {
    const onKeyDown = keyHandler(workspace, documents, () => searchFieldRef.current?.focus());
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [workspace, documents]);

  return (
    <StoresContext.Provider value={stores}>
      <div className="app-shell">
        <NavigationRail hasOpenTasks={NO_TASKS.some((task) => !task.checked)} locked={false} />
        <main className="main-panel">
          <TopBar />
          <Notice />
          <CurrentPage />
        </main>
        <DialogHost />
      </div>
    </StoresContext.Provider>
  );
}

function CurrentPage() {
  const page = useWorkspace((state) => state.page);
  const folderKey = useWorkspace((state) => state.folderPath) ?? "no-folder";
  if (page === "home") return <HomePage tasks={NO_TASKS} locked={false} />;
  if (page === "todos") return <TodosPage key={folderKey} />;
  return <FilesPage reader={<ReaderPane />} />;
}
