import { ArrowUpRight, CheckCheck, ChevronDown, ChevronRight, FileText, RefreshCw, Search } from "lucide-react";
import { createContext, memo, useCallback, useContext, useLayoutEffect, useMemo, useRef, useState } from "react";
import { useDocument, useStores, useTasks } from "../stores";
import { displayName } from "../../notes/noteNames";
import { shallowEqual } from "../../state/useStore";
import { useRevealOnScroll } from "./revealOnScroll";
import { useLocalRovingFocus } from "../files/useRovingFocus";
import { COUNTING_MARK, COUNTING_TITLE } from "../countingMark";
import type { TaskRecord } from "../../tasks/taskRecord";
import { folderLine, taskCounts, taskGroups, type TaskCounts, type TaskFilter, type TaskGroup } from "../../tasks/todoGroups";

// A folder may hold thousands of notes with tasks: groups and document
// choices are drawn as they scroll near, so a rescan re-renders few of them.
const GROUPS_DRAWN = 40;
const CHOICES_DRAWN = 100;

/** Rows per group while all documents are shown. */
const GROUP_PREVIEW = 3;
/** Rows of the selected document shown at first, and added by each "Show more". */
export const PAGE_OF_TASKS = 30;

const FILTERS: ReadonlyArray<{ filter: TaskFilter; label: string }> = [
  { filter: "open", label: "Open" },
  { filter: "done", label: "Completed" },
  { filter: "all", label: "All" },
];

/**
 * While a toggle or a scan runs the checkboxes are off, and while the store
 * is busy the notes do not open. Each tick turns them off and on again: read
 * where they are drawn, so that no group or row draws again for it.
 */
const Locks = createContext({ busy: false, checkboxesOff: false });

export interface TodosContentProps {
  tasks: readonly TaskRecord[];
  warnings: readonly string[];
  files: number;
  loading: boolean;
  /** The first scan has ended; until then counts would read as answers. */
  counted: boolean;
  error: string;
  busy: boolean;
  hasFolder: boolean;
  refresh: () => void;
  open: (path: string) => void;
  toggle: (task: TaskRecord) => void;
  choose: () => void;
}

/** The Todos page, wired to the stores; the window makes it afresh for each folder. */
export function TodosPage() {
  const { workspace, tasks: tracker } = useStores();
  const hasFolder = useDocument((state) => state.folder !== null);
  const storeBusy = useDocument((state) => state.busy);
  const { result, loading, counted, error, toggling } = useTasks(
    (state) => ({
      result: state.result,
      loading: state.loading,
      counted: state.counted,
      error: state.toggleError || state.error,
      toggling: state.toggling,
    }),
    shallowEqual,
  );
  // Stable callbacks, so that rows and groups re-render only when their tasks change.
  const actions = useMemo(
    () => ({
      refresh: () => tracker.refreshTodos(),
      open: (path: string) => void workspace.openPath(path),
      toggle: (task: TaskRecord) => void tracker.toggle(task),
      choose: () => void workspace.chooseFolder(),
    }),
    [tracker, workspace],
  );
  return (
    <TodosContent
      tasks={result.tasks}
      warnings={result.warnings}
      files={result.files}
      loading={loading}
      counted={counted}
      error={error}
      busy={storeBusy || toggling}
      hasFolder={hasFolder}
      {...actions}
    />
  );
}

export function TodosContent(props: TodosContentProps) {
  const { tasks, warnings, files, loading, counted, error, busy, hasFolder, refresh, open, toggle } = props;
  const counts = useMemo(() => taskCounts(tasks), [tasks]);
  const counting = hasFolder && !counted;
  const locks = useMemo(() => ({ busy, checkboxesOff: busy || loading }), [busy, loading]);
  return (
    <section className="workspace-page todo-page" aria-label="Todos">
      <div className="page-heading">
        <h1>
          Todos{" "}
          <span
            className="heading-count"
            title={counting ? COUNTING_TITLE : `${files} Markdown files checked`}
            aria-label={counting ? COUNTING_TITLE : undefined}
          >
            {counting ? COUNTING_MARK : counts.open}
          </span>
        </h1>
        <button
          type="button"
          className="quiet-button"
          aria-label="Refresh tasks"
          disabled={!hasFolder || busy || loading}
          onClick={refresh}
        >
          <RefreshCw className={loading ? "spin" : undefined} size={15} aria-hidden="true" /> Refresh
        </button>
      </div>
      {hasFolder ? (
        <Locks.Provider value={locks}>
          <TaskBrowser
            tasks={tasks}
            warnings={warnings}
            loading={loading}
            counted={counted}
            error={error}
            counts={counts}
            open={open}
            toggle={toggle}
          />
        </Locks.Provider>
      ) : (
        <div className="page-empty todo-no-folder">
          <p>Open a folder to collect tasks from your Markdown files.</p>
          <button type="button" className="primary-button" disabled={busy} onClick={props.choose}>
            Open a notes folder
          </button>
        </div>
      )}
    </section>
  );
}

/** The page's content without what the locks carry (busy) or the heading uses; a tick changes none of these. */
type TaskBrowserProps = Pick<
  TodosContentProps,
  "tasks" | "warnings" | "loading" | "counted" | "error" | "open" | "toggle"
> & { counts: TaskCounts };

const TaskBrowser = memo(function TaskBrowser(props: TaskBrowserProps) {
  const { tasks, warnings, loading, counted, error, counts, open, toggle } = props;
  const [filter, setFilter] = useState<TaskFilter>("open");
  const [query, setQuery] = useState("");
  const [selected, setSelected] = useState<string | null>(null);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const [limit, setLimit] = useState(PAGE_OF_TASKS);
  const results = useRef<HTMLDivElement>(null);
  const documents = useRef<HTMLElement>(null);

  // A new selection, filter or search starts again with one page, at the top.
  const viewKey = JSON.stringify([selected, filter, query]);
  const [shownView, setShownView] = useState(viewKey);
  if (shownView !== viewKey) {
    setShownView(viewKey);
    setLimit(PAGE_OF_TASKS);
  }
  useLayoutEffect(() => {
    if (results.current) results.current.scrollTop = 0;
  }, [viewKey]);

  const groups = useMemo(() => taskGroups(tasks, filter, query), [tasks, filter, query]);
  const total = useMemo(() => groups.reduce((sum, group) => sum + group.tasks.length, 0), [groups]);
  const selectedGroup = selected === null ? undefined : groups.find((group) => group.path === selected);
  const shownGroups = selected === null ? groups : selectedGroup ? [selectedGroup] : [];
  const drawnGroups = useRevealOnScroll(GROUPS_DRAWN, viewKey, results);
  const drawnChoices = useRevealOnScroll(CHOICES_DRAWN, viewKey, documents);
  // The document list is one Tab stop ("" is All documents), with the arrow keys inside, like the file list.
  const choiceKeys = useMemo(
    () => ["", ...groups.slice(0, drawnChoices.count).map((group) => group.path)],
    [groups, drawnChoices.count],
  );
  const roving = useLocalRovingFocus(choiceKeys, selected ?? "");

  const flip = useCallback(
    (path: string) =>
      setCollapsed((before) => {
        const after = new Set(before);
        if (!after.delete(path)) after.add(path);
        return after;
      }),
    [],
  );
  const more = useCallback(() => setLimit((before) => before + PAGE_OF_TASKS), []);

  return (
    <>
      <div className="todo-controls">
        <div className="task-filters" role="group" aria-label="Task filter">
          {FILTERS.map(({ filter: value, label }) => (
            <button key={value} type="button" aria-pressed={filter === value} onClick={() => setFilter(value)}>
              {label}
              <span className="task-filter-count" title={counted ? undefined : COUNTING_TITLE}>
                {counted ? counts[value] : COUNTING_MARK}
              </span>
            </button>
          ))}
        </div>
        <label className="task-search">
          <Search size={15} aria-hidden="true" />
          <input
            spellCheck={false}
            aria-label="Search tasks"
            placeholder="Search tasks or files"
            value={query}
            onChange={(event) => {
              setQuery(event.target.value);
              setSelected(null);
            }}
          />
        </label>
      </div>
      {error !== "" && (
        <p className="list-warning todo-error" role="alert">
          {error}
        </p>
      )}
      {warnings.length > 0 && (
        <details className="list-warning todo-warnings">
          <summary>Some files could not be checked ({warnings.length})</summary>
          {warnings.map((warning, index) => (
            <p key={index}>{warning}</p>
          ))}
        </details>
      )}
      <div className="task-browser">
        <nav
          className="task-documents"
          aria-label="Task documents"
          ref={documents}
          onKeyDown={roving.onKeyDown}
          onFocus={roving.onFocus}
        >
          <button
            type="button"
            className="task-document all-documents"
            aria-current={selected === null ? "page" : undefined}
            data-roving-key=""
            tabIndex={roving.tabIndexOf("")}
            onClick={() => setSelected(null)}
          >
            <span className="task-document-text">
              <strong>All documents</strong>
            </span>
            <span className="task-document-count">{total}</span>
          </button>
          <div className="task-documents-label">DOCUMENTS · {groups.length}</div>
          {groups.slice(0, drawnChoices.count).map((group) => (
            <DocumentChoice
              key={group.path}
              path={group.path}
              count={group.tasks.length}
              current={group.path === selected}
              tabIndex={roving.tabIndexOf(group.path)}
              select={setSelected}
            />
          ))}
          {groups.length > drawnChoices.count && <div className="reveal-marker" ref={drawnChoices.marker} />}
        </nav>
        <div className="task-results" ref={results}>
          <div className="task-results-heading">
            <span className="task-results-title">{selected ?? `${groups.length} documents with matching tasks`}</span>
            {selected !== null ? (
              <button type="button" onClick={() => setSelected(null)}>
                All documents
              </button>
            ) : (
              <span className="task-results-actions">
                <button type="button" onClick={() => setCollapsed(new Set(groups.map((group) => group.path)))}>
                  Collapse all
                </button>
                <button type="button" onClick={() => setCollapsed(new Set())}>
                  Expand all
                </button>
              </span>
            )}
          </div>
          {shownGroups.slice(0, drawnGroups.count).map((group) => (
            <GroupSection
              key={group.path}
              group={group}
              selected={selected !== null}
              collapsed={selected === null && collapsed.has(group.path)}
              shown={selected === null ? GROUP_PREVIEW : limit}
              flip={flip}
              open={open}
              toggle={toggle}
              select={setSelected}
              more={more}
            />
          ))}
          {shownGroups.length > drawnGroups.count && <div className="reveal-marker" ref={drawnGroups.marker} />}
          {selected !== null && !selectedGroup && (
            <div className="page-empty">
              <CheckCheck size={28} aria-hidden="true" />
              <h3>No matching tasks in this document.</h3>
              <button type="button" className="primary-button" onClick={() => setSelected(null)}>
                View all documents
              </button>
            </div>
          )}
          {!loading && error === "" && groups.length === 0 && (
            <div className="page-empty">
              <CheckCheck size={30} aria-hidden="true" />
              <h3>
                {query.trim() !== ""
                  ? "No matching tasks"
                  : filter === "open"
                    ? "Nothing left on the list."
                    : "No tasks here yet."}
              </h3>
              {query.trim() !== "" ? (
                <p>Try a different word or file name.</p>
              ) : (
                <p>
                  Add a task in any note using <code>- [ ] Your next step</code>.
                </p>
              )}
            </div>
          )}
        </div>
      </div>
    </>
  );
});

const DocumentChoice = memo(function DocumentChoice(props: {
  path: string;
  count: number;
  current: boolean;
  tabIndex: number;
  select: (path: string) => void;
}) {
  const { path, count, current, tabIndex, select } = props;
  return (
    <button
      type="button"
      className="task-document"
      title={path}
      aria-current={current ? "page" : undefined}
      data-roving-key={path}
      tabIndex={tabIndex}
      onClick={() => select(path)}
    >
      <FileText size={14} aria-hidden="true" />
      <span className="task-document-text">
        <strong>{displayName(path)}</strong>
        <small>{folderLine(path)}</small>
      </span>
      <span className="task-document-count">{count}</span>
    </button>
  );
});

interface GroupSectionProps {
  group: TaskGroup;
  /** One document is selected: this group, always expanded. */
  selected: boolean;
  collapsed: boolean;
  /** How many rows to show. */
  shown: number;
  flip: (path: string) => void;
  open: (path: string) => void;
  toggle: (task: TaskRecord) => void;
  select: (path: string) => void;
  more: () => void;
}

// Groups are rebuilt by every filter or search, so they are compared by their tasks.
function sameGroupProps(a: GroupSectionProps, b: GroupSectionProps): boolean {
  const same = (x: readonly TaskRecord[], y: readonly TaskRecord[]) =>
    x === y || (x.length === y.length && x.every((task, index) => task === y[index]));
  return (
    a.group.path === b.group.path &&
    same(a.group.tasks, b.group.tasks) &&
    a.selected === b.selected &&
    a.collapsed === b.collapsed &&
    a.shown === b.shown &&
    a.flip === b.flip &&
    a.open === b.open &&
    a.toggle === b.toggle &&
    a.select === b.select &&
    a.more === b.more
  );
}

const GroupSection = memo(function GroupSection(props: GroupSectionProps) {
  const { group, selected, collapsed, shown, flip, open, toggle, select, more } = props;
  const { path, tasks } = group;
  const rows = tasks.slice(0, shown);
  const remaining = tasks.length - rows.length;
  return (
    <section className="task-group" aria-label={path}>
      <div className="task-group-header">
        <button
          type="button"
          className="task-group-toggle"
          aria-label={`Toggle tasks in ${path}`}
          aria-expanded={!collapsed}
          disabled={selected}
          onClick={() => flip(path)}
        >
          {collapsed ? <ChevronRight size={15} aria-hidden="true" /> : <ChevronDown size={15} aria-hidden="true" />}
          <span className="task-group-path">{path}</span>
          <span className="task-group-count">{tasks.length}</span>
        </button>
        <OpenNoteButton path={path} open={open} />
      </div>
      {!collapsed && (
        <>
          {rows.map((task) => (
            <TaskRow key={task.offset} task={task} open={open} toggle={toggle} />
          ))}
          {remaining > 0 && (
            <button type="button" className="task-show-more" onClick={selected ? more : () => select(path)}>
              <ChevronRight size={14} aria-hidden="true" />
              {selected ? `Show more · ${remaining} remaining` : `View all ${tasks.length} tasks`}
            </button>
          )}
        </>
      )}
    </section>
  );
}, sameGroupProps);

function OpenNoteButton({ path, open }: { path: string; open: (path: string) => void }) {
  const { busy } = useContext(Locks);
  return (
    <button type="button" className="icon-button" title="Open note" aria-label={`Open note ${path}`} disabled={busy} onClick={() => open(path)}>
      <ArrowUpRight size={15} aria-hidden="true" />
    </button>
  );
}

function TaskCheckbox({ task, toggle }: { task: TaskRecord; toggle: (task: TaskRecord) => void }) {
  const { checkboxesOff } = useContext(Locks);
  return (
    <input
      type="checkbox"
      checked={task.checked}
      aria-label={`${task.checked ? "Reopen" : "Complete"}: ${task.text}`}
      disabled={checkboxesOff}
      onChange={() => toggle(task)}
    />
  );
}

const TaskRow = memo(function TaskRow(props: { task: TaskRecord; open: (path: string) => void; toggle: (task: TaskRecord) => void }) {
  const { task, open, toggle } = props;
  return (
    <div className={task.checked ? "task-row completed" : "task-row"}>
      <TaskCheckbox task={task} toggle={toggle} />
      <button type="button" className="task-open" onClick={() => open(task.path)}>
        <span className="task-text">{task.text}</span>
        <span className="task-line">Line {task.line}</span>
      </button>
    </div>
  );
});
