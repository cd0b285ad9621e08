import { ArrowRight, ArrowUpRight, FilePlus, FileText, FolderOpen, ListTodo, Plus, X } from "lucide-react";
import { recentNotes } from "./documentOrder";
import { displayName } from "./noteNames";
import type { Entry, Folder } from "./records";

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
  folders: readonly Folder[];
  /** The notes of the active folder (Markdown files only). */
  entries: readonly Entry[];
  tasks: readonly TaskSummary[];
  busy: boolean;
  choose: () => void;
  switchFolder: (path: string) => void;
  forgetFolder: (path: string) => void;
  open: (path: string) => void;
  create: () => void;
  showNotes: () => void;
  showTodos: () => void;
}

export function HomePage(props: HomePageProps) {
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
          {folders.length === 0 ? (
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
          ) : (
            <p className="home-empty">Select a folder to see your recent notes and tasks.</p>
          )}
        </section>
      </div>
      <p className="local-footnote">On your device. Just Markdown. No account needed.</p>
    </section>
  );
}

function ContinueWorking({ folder, entries, tasks, busy, open, create, showNotes, showTodos }: HomePageProps & { folder: Folder }) {
  const openTasks = tasks.filter((task) => !task.checked);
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
