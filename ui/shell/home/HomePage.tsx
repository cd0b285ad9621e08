import { ArrowRight, ArrowUpRight, FilePlus, FileText, FolderOpen, ListTodo, Plus, X } from "lucide-react";
import { useMemo } from "react";
import { RecoveredDrafts } from "./RecoveredDrafts";
import { SyncConflicts } from "./SyncConflicts";
import { recentNotes } from "../../state/documentOrder";
import { useDocument, useStores, useWorkspace } from "../stores";
import { displayName } from "../../notes/noteNames";
import type { Entry, Folder } from "../../state/records";

/** What the page needs of a task item. */
export interface TaskSummary {
  readonly path: string;
  readonly line: number;
  readonly offset: number;
  readonly text: string;
  readonly checked: boolean;
}

const TASK_PREVIEW_COUNT = 3;

export interface HomePageProps {
  folder: Folder | null;
  /** Null while the folder list is being fetched. */
  folders: readonly Folder[] | null;
  /** The notes of the active folder (Markdown files only); null until its first listing arrives. */
  entries: readonly Entry[] | null;
  tasks: readonly TaskSummary[];
  /** The last folder is still being restored. */
  starting: boolean;
  busy: boolean;
  choose: () => void;
  switchFolder: (path: string) => void;
  forgetFolder: (path: string) => void;
  open: (path: string) => void;
  create: () => void;
  showNotes: () => void;
  showTodos: () => void;
}

/** The Home page, wired to the stores. */
export function HomePage({ tasks, locked }: { tasks: readonly TaskSummary[]; locked: boolean }) {
  const { workspace, insideShell } = useStores();
  const folder = useDocument((state) => state.folder);
  const busy = useDocument((state) => state.busy) || locked || !insideShell;
  const folders = useWorkspace((state) => state.folders);
  const starting = useWorkspace((state) => state.starting);
  const listing = useWorkspace((state) => state.listing);
  const listed = folder !== null && listing.folder === folder.path;
  const allEntries = listing.allEntries;
  const notes = useMemo(() => allEntries.filter((entry) => entry.kind === "markdown"), [allEntries]);
  return (
    <HomeContent
      folder={folder}
      folders={folders}
      entries={listed ? notes : null}
      tasks={tasks}
      starting={starting}
      busy={busy}
      choose={() => void workspace.chooseFolder()}
      switchFolder={(path) => void workspace.switchFolder(path)}
      forgetFolder={(path) => void workspace.forgetFolder(path)}
      // The pressed row goes away with the Home page: the focus follows into the opened file.
      open={(path) =>
        void workspace.openPath(path).then((opened) => {
          if (opened) workspace.requestFocus("reader");
        })
      }
      create={() => workspace.openDialog("new")}
      showNotes={() => void workspace.navigate("notes")}
      showTodos={() => void workspace.navigate("todos")}
    />
  );
}

export function HomeContent(props: HomePageProps) {
  const { folder, folders, busy, choose, switchFolder, forgetFolder } = props;
  return (
    <section className="workspace-page home-page" aria-label="Home">
      <div className="page-heading">
        <div>
          <div className="eyebrow">FERNLEAF</div>
          <h1>Home</h1>
          <p>Your folders, notes and tasks in one place.</p>
        </div>
      </div>
      <div className="home-grid">
        <section aria-label="Your folders">
          <div className="home-section-heading">
            <h2>Your folders</h2>
            <button type="button" className="quiet-button" disabled={busy} onClick={choose}>
              <Plus size={14} aria-hidden="true" /> Add folder
            </button>
          </div>
          {folders === null ? (
            <p className="home-empty home-loading" aria-busy="true">
              Loading your folders…
            </p>
          ) : folders.length === 0 ? (
            <p className="home-empty">Choose a folder to get started. Your Markdown files stay on your device.</p>
          ) : (
            <div className="home-workspace-list">
              {folders.map((candidate) => {
                const active = candidate.path === folder?.path;
                return (
                  <div key={candidate.path} className={active ? "home-workspace-row active" : "home-workspace-row"}>
                    <button
                      type="button"
                      className="home-workspace-select"
                      title={candidate.path}
                      aria-current={active ? "true" : undefined}
                      disabled={active || busy}
                      onClick={() => switchFolder(candidate.path)}
                    >
                      <FolderOpen size={17} aria-hidden="true" />
                      <span className="home-item-text">
                        <strong>{candidate.name}</strong>
                        <small>{candidate.path}</small>
                      </span>
                      {active && <span className="home-active-label">Active</span>}
                    </button>
                    <button
                      type="button"
                      className="home-workspace-forget"
                      title={`Remove ${candidate.name} from Fernleaf (files stay on disk)`}
                      aria-label={`Remove ${candidate.name} from Fernleaf`}
                      disabled={busy}
                      onClick={() => forgetFolder(candidate.path)}
                    >
                      <X size={14} aria-hidden="true" />
                    </button>
                  </div>
                );
              })}
            </div>
          )}
        </section>
        <section aria-label="Continue working">
          <div className="home-section-heading">
            <h2>{folder ? `Continue in ${folder.name}` : "Continue working"}</h2>
          </div>
          {folder ? (
            <ContinueWorking {...props} folder={folder} />
          ) : props.starting ? (
            <p className="home-empty home-loading" aria-busy="true">
              Opening your notes…
            </p>
          ) : (
            <p className="home-empty">Select a folder to see your recent notes and tasks.</p>
          )}
        </section>
      </div>
      <RecoveredDrafts />
      <p className="local-footnote">On your device. Just Markdown. No account needed.</p>
    </section>
  );
}

function ContinueWorking(props: HomePageProps & { folder: Folder }) {
  const { folder, entries, tasks, busy, open, create, showNotes, showTodos } = props;
  const openTasks = tasks.filter((task) => !task.checked);
  if (entries === null) {
    return (
      <p className="home-empty home-loading" aria-busy="true">
        Opening {folder.name}…
      </p>
    );
  }
  return (
    <>
      <p className="home-folder-path" title={folder.path}>
        {folder.path}
      </p>
      <div className="home-quick-actions">
        <button type="button" disabled={busy} onClick={create}>
          <FilePlus size={15} aria-hidden="true" /> New note
        </button>
        <button type="button" disabled={busy} onClick={showNotes}>
          <FileText size={15} aria-hidden="true" /> All notes <span className="home-count">{entries.length}</span>
        </button>
        <button type="button" disabled={busy} onClick={showTodos}>
          <ListTodo size={15} aria-hidden="true" /> Todos <span className="home-count">{openTasks.length}</span>
        </button>
      </div>
      <SyncConflicts entries={entries} busy={busy} open={open} />
      <div className="home-section-heading home-recent-heading">
        <h2>Recently changed</h2>
        <span>{entries.length} notes</span>
      </div>
      {entries.length === 0 ? (
        <p className="home-empty">No Markdown files yet. Create your first note to get started.</p>
      ) : (
        <div className="recent-notes">
          {recentNotes(entries).map((entry) => (
            <button key={entry.path} type="button" disabled={busy} onClick={() => open(entry.path)}>
              <FileText size={16} aria-hidden="true" />
              <span className="home-item-text">
                <strong>{displayName(entry.name)}</strong>
                <small>{entry.path}</small>
              </span>
              <ArrowUpRight size={15} aria-hidden="true" />
            </button>
          ))}
        </div>
      )}
      {openTasks.length > 0 && (
        <>
          <div className="home-section-heading home-task-heading">
            <h2>Open tasks</h2>
            <button type="button" className="home-view-all" disabled={busy} onClick={showTodos}>
              View all {openTasks.length} <ArrowRight size={14} aria-hidden="true" />
            </button>
          </div>
          <div className="home-task-preview">
            {openTasks.slice(0, TASK_PREVIEW_COUNT).map((task) => (
              <button key={`${task.path}:${task.offset}`} type="button" disabled={busy} onClick={() => open(task.path)}>
                <span className="home-task-check" aria-hidden="true" />
                <span className="home-item-text">
                  <strong>{task.text}</strong>
                  <small>{task.path}</small>
                </span>
              </button>
            ))}
          </div>
        </>
      )}
    </>
  );
}
