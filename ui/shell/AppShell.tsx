import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { TodosPage } from "../tasks/TodosPage";
import type { ShellBridge } from "./bridge";
import { documentKind } from "./documentKind";
import type { DocumentStore } from "./documentStore";
import { EditingArea } from "./EditingArea";
import { EditingControls } from "./EditingControls";
import { FilesPage } from "./FilesPage";
import { HomePage, type TaskSummary } from "./HomePage";
import { NavigationRail } from "./NavigationRail";
import { copyName, displayName, withNoteExtension } from "./noteNames";
import type { NotesApi } from "./notesApi";
import { NoteDialog } from "./NoteDialog";
import { Notice } from "./Notice";
import type { Dialog, Page } from "./pages";
import { previewShortcut, readPreferences, writePreferences, type EditorMode, type PreferenceStorage } from "./preferences";
import { ReaderPane } from "./ReaderPane";
import type { Folder } from "./records";
import { shortcutFor } from "./shortcuts";
import { TopBar } from "./TopBar";
import { useAsset, type AssetTarget } from "./useAsset";
import { useDocumentState } from "./useDocumentState";
import { useListing } from "./useListing";

export const REFRESH_DELAY_MS = 250;

export interface AppShellProps {
  store: DocumentStore;
  api: NotesApi;
  /** The window shell's page API; absent in a plain browser. */
  bridge: ShellBridge | undefined;
  storage: PreferenceStorage | null;
}

// The last folder is restored once per page load, however often the root view mounts.
const restoreOnce = new WeakMap<DocumentStore, Promise<boolean>>();

// The task list arrives with the task tracker; until then there are none.
const NO_TASKS: readonly TaskSummary[] = [];

/** The root view: rail, top bar, notice, the pages and the dialogs. */
export function AppShell({ store, api, bridge, storage }: AppShellProps) {
  const insideShell = bridge !== undefined;
  const doc = useDocumentState(store);
  const [page, setPage] = useState<Page>("home");
  const [readerOpen, setReaderOpen] = useState(false);
  const [selectedFolder, setSelectedFolder] = useState<string | null>(null);
  const [recentOnly, setRecentOnly] = useState(false);
  const [query, setQuery] = useState("");
  const [refreshCount, setRefreshCount] = useState(0);
  const [assetTarget, setAssetTarget] = useState<AssetTarget | null>(null);
  const [folders, setFolders] = useState<readonly Folder[]>([]);
  const [sidebarVisible, setSidebarVisible] = useState(true);
  const [readerFocused, setReaderFocused] = useState(false);
  const [preferences, setPreferences] = useState(() => readPreferences(storage));
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const [dialogName, setDialogName] = useState("");
  const [dialogError, setDialogError] = useState("");
  const searchField = useRef<HTMLInputElement>(null);

  // A new active folder starts the Files page over (the store has closed the note).
  const folderPath = doc.folder?.path;
  const [shownFolderPath, setShownFolderPath] = useState(folderPath);
  if (shownFolderPath !== folderPath) {
    setShownFolderPath(folderPath);
    setQuery("");
    setSelectedFolder(null);
    setRecentOnly(false);
    setReaderOpen(false);
    setAssetTarget(null);
    setReaderFocused(false);
  }

  const listing = useListing(api, doc.folder, query, refreshCount);
  const asset = useAsset(api, assetTarget, folderPath, refreshCount);
  const notes = useMemo(
    () => listing.allEntries.filter((entry) => documentKind(entry.path) === "markdown"),
    [listing.allEntries],
  );

  const reloadFolders = useCallback(() => {
    api.workspaces().then(setFolders, (error: unknown) => store.report(error));
  }, [api, store]);

  useEffect(() => writePreferences(storage, preferences), [storage, preferences]);

  useEffect(() => {
    let mounted = true;
    let restoring = restoreOnce.get(store);
    if (!restoring) {
      restoring = store.restore();
      restoreOnce.set(store, restoring);
    }
    void restoring.then(() => {
      if (mounted && insideShell) reloadFolders();
    });
    return () => {
      mounted = false;
    };
  }, [store, insideShell, reloadFolders]);

  // The backend's events, window focus and close requests; only inside the shell.
  useEffect(() => {
    if (!bridge) return;
    let mounted = true;
    let refreshTimer: ReturnType<typeof setTimeout> | undefined;
    const removers: Array<() => void> = [];
    const register = (registration: Promise<() => void>) =>
      registration.then(
        (remove) => (mounted ? removers.push(remove) : remove()),
        (error: unknown) => store.report(error),
      );
    const refresh = () => {
      setRefreshCount((count) => count + 1);
      void store.syncExternal();
    };
    // Saving first; a failed save or a conflict keeps the window open.
    const requestWindowClose = () => void store.close(() => bridge.destroyWindow());

    register(
      bridge.listen("notes-changed", (payload) => {
        if (payload !== store.getSnapshot().folder?.path) return;
        clearTimeout(refreshTimer);
        refreshTimer = setTimeout(refresh, REFRESH_DELAY_MS);
      }),
    );
    register(
      bridge.listen("watch-error", (payload) =>
        store.report(`File watcher: ${String(payload)}. Use Refresh to recheck your notes.`),
      ),
    );
    register(bridge.listen("request-close", requestWindowClose));
    register(
      bridge.onCloseRequested((event) => {
        event.preventDefault();
        requestWindowClose();
      }),
    );
    window.addEventListener("focus", refresh);
    return () => {
      mounted = false;
      clearTimeout(refreshTimer);
      window.removeEventListener("focus", refresh);
      for (const remove of removers.splice(0)) remove();
    };
  }, [bridge, store]);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      switch (shortcutFor(event)) {
        case "close-dialog":
          setDialog(null);
          return;
        case "save":
          event.preventDefault();
          void store.save();
          return;
        case "toggle-preview":
          event.preventDefault();
          setPreferences(previewShortcut);
          return;
        case "find-files":
          event.preventDefault();
          void store.close(() => {
            setPage("notes");
            setSidebarVisible(true);
            setReaderFocused(false);
            requestAnimationFrame(() => searchField.current?.focus());
          });
          return;
        case "new-note": {
          const { folder, busy } = store.getSnapshot();
          if (!folder || busy) return;
          event.preventDefault();
          openDialog("new", "");
          return;
        }
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [store]);

  function openDialog(kind: Dialog, name: string) {
    setDialogName(name);
    setDialogError("");
    setDialog(kind);
  }

  const navigate = (target: Page) =>
    store.close(() => {
      setPage(target);
      if (target === "notes") setReaderFocused(false);
      setQuery("");
    });

  const showInReader = (target: AssetTarget | null) => {
    setAssetTarget(target);
    setPage("notes");
    setReaderOpen(true);
  };

  const openPath = async (path: string) => {
    if (documentKind(path) === "markdown") {
      if (await store.open(path)) showInReader(null);
      return;
    }
    const folder = store.getSnapshot().folder;
    if (folder && (await store.closeDocument())) showInReader({ folder: folder.path, path });
  };

  const closeReader = () =>
    store.close(() => {
      setReaderOpen(false);
      setAssetTarget(null);
      setReaderFocused(false);
    });

  const chooseFolder = async () => {
    if (await store.choose()) reloadFolders();
  };
  const switchFolder = async (path: string) => {
    if (path !== store.getSnapshot().folder?.path && (await store.switchWorkspace(path))) reloadFolders();
  };
  const forgetFolder = async (path: string) => {
    if (await store.forgetWorkspace(path)) reloadFolders();
  };

  const refreshAll = () => {
    setRefreshCount((count) => count + 1);
    void store.syncExternal();
  };

  const submitDialog = async () => {
    if (dialog === "reload") {
      if (await store.reload()) setDialog(null);
      else setDialogError(store.getSnapshot().error);
      return;
    }
    const name = dialogName.trim();
    if (name === "") {
      setDialogError("Give your note a name.");
      return;
    }
    if (await store.create(withNoteExtension(name), dialog === "copy")) {
      setDialog(null);
      showInReader(null);
      setQuery("");
      setRefreshCount((count) => count + 1);
    } else {
      setDialogError(store.getSnapshot().error || "Resolve your unsaved note first.");
    }
  };

  const setEditorMode = (editorMode: EditorMode) => setPreferences((current) => ({ ...current, editorMode }));
  const previewShown = preferences.previewOn && preferences.editorMode === "source";
  const dirty = doc.text !== doc.savedText;
  const readerAssetPath = readerOpen && assetTarget ? assetTarget.path : null;
  const readerNotePath = readerOpen && !assetTarget && doc.note ? doc.note.path : null;
  const readerPath = readerAssetPath ?? readerNotePath;

  const trail = page === "home" ? "Home" : page === "todos" ? "Todos" : readerPath !== null ? displayName(readerPath) : null;
  const folderKey = folderPath ?? "no-folder";

  return (
    <div className="app-shell">
      <NavigationRail
        page={page}
        locked={doc.busy}
        insideShell={insideShell}
        hasOpenTasks={NO_TASKS.some((task) => !task.checked)}
        navigate={navigate}
        chooseFolder={chooseFolder}
      />
      <main className="main-panel">
        <TopBar
          page={page}
          folder={doc.folder}
          notePath={doc.note?.path ?? null}
          trail={trail}
          sidebarVisible={sidebarVisible}
          toggleSidebar={() => setSidebarVisible((visible) => !visible)}
        />
        <Notice
          error={doc.error}
          conflict={doc.conflict}
          hasNote={doc.note !== null}
          busy={doc.busy}
          saveCopy={() => openDialog("copy", copyName(doc.note?.path ?? null))}
          reload={() => openDialog("reload", "")}
          retrySave={() => void store.save()}
          dismiss={() => store.clearError()}
        />
        {page === "home" && (
          <HomePage
            folder={doc.folder}
            folders={folders}
            entries={notes}
            tasks={NO_TASKS}
            busy={doc.busy || !insideShell}
            choose={chooseFolder}
            switchFolder={switchFolder}
            forgetFolder={forgetFolder}
            open={openPath}
            create={() => openDialog("new", selectedFolder !== null ? `${selectedFolder}/` : "")}
            showNotes={() => navigate("notes")}
            showTodos={() => navigate("todos")}
          />
        )}
        {page === "todos" && <TodosPage key={folderKey} />}
        {page === "notes" && (
          <FilesPage
            folderKey={folderKey}
            hasFolder={doc.folder !== null}
            listing={listing}
            query={query}
            selectedFolder={selectedFolder}
            recentOnly={recentOnly}
            sidebarVisible={sidebarVisible}
            readerFocused={readerFocused && readerOpen}
            selectedPath={readerPath}
            storeBusy={doc.busy}
            insideShell={insideShell}
            searchField={searchField}
            refreshAll={refreshAll}
            newNote={() => openDialog("new", selectedFolder !== null ? `${selectedFolder}/` : "")}
            setRecentOnly={(recent) => {
              setRecentOnly(recent);
              setReaderFocused(false);
            }}
            selectFolder={(directory) => {
              setSelectedFolder(directory);
              setQuery("");
              setReaderFocused(false);
            }}
            search={(text) => {
              setQuery(text);
              setSelectedFolder(null);
              setRecentOnly(false);
              setReaderFocused(false);
            }}
            clearSearch={() => setQuery("")}
            open={openPath}
            choose={chooseFolder}
            reader={
              <ReaderPane
                assetPath={readerAssetPath}
                asset={asset}
                notePath={readerNotePath}
                focused={readerFocused}
                busy={doc.busy}
                refreshFile={() => setRefreshCount((count) => count + 1)}
                toggleFocus={() => setReaderFocused((focused) => !focused)}
                close={closeReader}
                editingControls={
                  <EditingControls
                    editorMode={preferences.editorMode}
                    previewShown={previewShown}
                    busy={doc.busy}
                    saving={doc.saving}
                    unsaved={dirty || doc.conflict}
                    conflict={doc.conflict}
                    setEditorMode={setEditorMode}
                    save={() => void store.save()}
                    togglePreview={() => setPreferences(previewShortcut)}
                  />
                }
                editingArea={
                  <EditingArea
                    editorKey={`${folderKey}/${doc.note?.path ?? ""}`}
                    editorMode={preferences.editorMode}
                    text={doc.text}
                    busy={doc.busy}
                    previewShown={previewShown}
                    edit={(text) => store.edit(text)}
                  />
                }
              />
            }
          />
        )}
      </main>
      {dialog !== null && (
        <NoteDialog
          key={dialog}
          dialog={dialog}
          name={dialogName}
          error={dialogError}
          busy={doc.busy}
          setName={setDialogName}
          cancel={() => setDialog(null)}
          submit={() => void submitDialog()}
        />
      )}
    </div>
  );
}
