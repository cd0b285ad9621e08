import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
// The file actions with the stores they change, the task list among them:
// each command's answer reaches the open note, the lists and the tasks.
import { DocumentStore } from "../state/documentStore";
import { FileActions } from "../state/fileActions";
import { followDocuments } from "../state/followDocuments";
import { readPreferences } from "../state/preferences";
import { FakeNotesApi } from "../state/testing/fakeNotesApi";
import { UNDO_SHOWN_MS, UndoNotice } from "../state/undoNotice";
import { REFRESH_DELAY_MS, WorkspaceStore } from "../state/workspaceStore";
import { SCAN_DELAY_MS, TaskTracker } from "./taskTracker";
import { entry } from "../state/testing/listedEntry";
import { ConflictResolution } from "../state/conflictResolution";

let api: FakeNotesApi;
let documents: DocumentStore;
let workspace: WorkspaceStore;
let tasks: TaskTracker;
let undo: UndoNotice;
let files: FileActions;
let stop: Array<() => void>;

const listed = () => workspace.getSnapshot().listing.allEntries.map((e) => e.path);
const taskPaths = () => tasks.getSnapshot().result.tasks.map((task) => `${task.path}: ${task.text}`);

beforeEach(async () => {
  vi.useFakeTimers();
  api = new FakeNotesApi();
  api.files.set("Inbox/Plan.md", "# Plan\n\n- [ ] call the bank\n");
  api.files.set("Ideas.md", "- [ ] sketch\n");
  api.listing = { entries: [entry("Inbox/Plan.md"), entry("Ideas.md"), entry("Inbox/scan.pdf")], warnings: [] };
  documents = new DocumentStore(api);
  undo = new UndoNotice();
  tasks = new TaskTracker(api, documents, SCAN_DELAY_MS, undo);
  workspace = new WorkspaceStore(api, documents, null, readPreferences(null), tasks);
  files = new FileActions(api, documents, workspace, tasks, undo);
  stop = [followDocuments(documents, [workspace, tasks])];
  await workspace.start(true);
  await vi.advanceTimersByTimeAsync(SCAN_DELAY_MS);
});

afterEach(() => {
  for (const end of stop) end();
  vi.useRealTimers();
});

// Edits the open note and lets the autosave wait.
function type(text: string): void {
  documents.edit(text);
}

describe("renaming and moving", () => {
  it("moves the open note with its unsaved draft: saved first, then followed, with no relist and no task scan", async () => {
    await workspace.openPath("Inbox/Plan.md");
    type("# Plan\n\n- [ ] call the bank\n- [ ] pay rent\n");
    const lists = api.callsOf("relist").length;
    const scans = api.callsOf("list").length + api.callsOf("readMany").length;

    files.askMove({ path: "Inbox/Plan.md", folder: false });
    files.setDestination("");
    expect(await files.submit()).toBe(true);

    expect(api.files.get("Plan.md")).toBe("# Plan\n\n- [ ] call the bank\n- [ ] pay rent\n");
    expect(api.files.has("Inbox/Plan.md")).toBe(false);
    const state = documents.getSnapshot();
    expect(state).toMatchObject({ error: "", conflict: false });
    expect(state.note?.path).toBe("Plan.md");
    expect(state.text).toBe(state.savedText);
    expect(listed()).toEqual(["Plan.md", "Ideas.md", "Inbox/scan.pdf"]);
    expect(taskPaths()).toEqual(["Plan.md: call the bank", "Plan.md: pay rent", "Ideas.md: sketch"]);
    await vi.advanceTimersByTimeAsync(SCAN_DELAY_MS * 2);
    expect(api.callsOf("relist").length).toBe(lists);
    expect(api.callsOf("list").length + api.callsOf("readMany").length).toBe(scans);

    // The open note saves under its new name afterwards, without a conflict.
    type("# Plan\n\nmoved\n");
    expect(await documents.save()).toBe(true);
    expect(api.files.get("Plan.md")).toBe("# Plan\n\nmoved\n");
  });

  it("renames by name alone: the note keeps its Markdown ending, the name only case-changed works", async () => {
    files.askRename({ path: "Ideas.md", folder: false });
    files.setName("Sketches");
    expect(await files.submit()).toBe(true);
    expect(listed()).toContain("Sketches.md");

    files.askRename({ path: "Sketches.md", folder: false });
    files.setName("sketches.md");
    expect(await files.submit()).toBe(true);
    expect([...api.files.keys()]).toContain("sketches.md");
    expect(api.callsOf("moveFile").map((args) => args.slice(1, 3))).toEqual([
      ["Ideas.md", "Sketches.md"],
      ["Sketches.md", "sketches.md"],
    ]);
  });

  it("moves a folder: the open note inside, the selected folder and the tasks follow", async () => {
    await workspace.openPath("Inbox/Plan.md");
    workspace.selectFolder("Inbox");
    files.askRename({ path: "Inbox", folder: true });
    files.setName("Archive");
    expect(await files.submit()).toBe(true);
    expect(documents.getSnapshot().note?.path).toBe("Archive/Plan.md");
    expect(workspace.getSnapshot().selectedFolder).toBe("Archive");
    expect(listed()).toEqual(["Archive/Plan.md", "Ideas.md", "Archive/scan.pdf"]);
    expect(taskPaths()).toContain("Archive/Plan.md: call the bank");
  });

  it.each([
    ["a name already taken", "exists", "Cannot move Inbox/Plan.md to Ideas.md: the name is taken."],
    ["another drive", "cross_device", "Cannot move across drives."],
    ["a note changed on disk", "conflict", "CONFLICT: This note changed on disk."],
  ] as const)("a refusal (%s) keeps the draft and says why in the dialog", async (_, code, message) => {
    await workspace.openPath("Inbox/Plan.md");
    type("# Plan\n\nmy draft\n");
    api.failNext("moveFile", message, code);
    files.askRename({ path: "Inbox/Plan.md", folder: false });
    files.setName("Ideas.md");
    expect(await files.submit()).toBe(false);
    expect(files.getSnapshot().dialog).toMatchObject({ kind: "rename", error: message });
    expect(documents.getSnapshot().note?.path).toBe("Inbox/Plan.md");
    expect(documents.getSnapshot().text).toBe("# Plan\n\nmy draft\n");
    expect(listed()).toContain("Inbox/Plan.md");
  });

  it("refuses while the draft cannot be saved first, and keeps it", async () => {
    await workspace.openPath("Inbox/Plan.md");
    type("# Plan\n\nmine\n");
    api.writeOutside("Inbox/Plan.md", "# Plan\n\ntheirs\n");
    files.askMove({ path: "Inbox/Plan.md", folder: false });
    files.setDestination("");
    expect(await files.submit()).toBe(false);
    expect(files.getSnapshot().dialog?.error).toMatch(/^CONFLICT/);
    expect(api.callsOf("moveFile")).toHaveLength(0);
    expect(documents.getSnapshot()).toMatchObject({ text: "# Plan\n\nmine\n", conflict: true });
  });
});

describe("deleting", () => {
  it("deletes to the trash after the confirmation, and Undo puts it back in the lists and the tasks", async () => {
    await workspace.openPath("Ideas.md");
    await files.askDelete({ path: "Ideas.md", folder: false });
    expect(await files.submit()).toBe(true);
    expect(api.callsOf("deleteFile")[0]).toEqual([api.active!.path, "Ideas.md", { revision: documents.getSnapshot().note?.revision ?? expect.any(String) }]);
    expect(documents.getSnapshot().note).toBeNull();
    expect(listed()).not.toContain("Ideas.md");
    expect(taskPaths()).toEqual(["Inbox/Plan.md: call the bank"]);
    expect(undo.getSnapshot().offer).toEqual({ message: "Moved “Ideas.md” to the trash.", undoable: true });

    await undo.undo();
    await vi.advanceTimersByTimeAsync(SCAN_DELAY_MS);
    expect(api.files.get("Ideas.md")).toBe("- [ ] sketch\n");
    expect(listed()).toContain("Ideas.md");
    expect(taskPaths()).toContain("Ideas.md: sketch");
    expect(undo.getSnapshot().offer).toBeNull();
  });

  it("sends the listed modified time of a file that is not open, so a changed one is not deleted", async () => {
    api.listing = { ...api.listing, entries: api.listing.entries.map((e) => (e.path === "Ideas.md" ? { ...e, modified: 5000 } : e)) };
    await files.askDelete({ path: "Ideas.md", folder: false });
    expect(await files.submit()).toBe(false);
    expect(api.callsOf("deleteFile")[0][2]).toEqual({ modified: 1000 });
    expect(files.getSnapshot().dialog?.error).toMatch(/^CONFLICT/);
    expect(api.files.has("Ideas.md")).toBe(true);
    expect(listed()).toContain("Ideas.md");
  });

  it.each([
    { target: { path: "Ideas.md", folder: false }, command: "deleteForGood" as const, left: ["Inbox/Plan.md", "Inbox/scan.pdf"] },
    { target: { path: "Inbox", folder: true }, command: "deleteFolderForGood" as const, left: ["Ideas.md"] },
  ])("without a trash, deletes $target.path for good only after a second confirmation", async ({ target, command, left }) => {
    api.noTrash = true;
    await files.askDelete(target);
    expect(await files.submit()).toBe(false);
    expect(files.getSnapshot().dialog).toMatchObject({ kind: "delete", forGood: true, error: "" });
    expect(api.callsOf(command)).toEqual([]);
    expect(listed()).toContain(target.folder ? "Inbox/Plan.md" : target.path);

    expect(await files.submit()).toBe(true);
    expect(api.callsOf(command)).toHaveLength(1);
    expect(listed()).toEqual(left);
    expect(api.listing.entries.map((e) => e.path)).toEqual(left);
    expect(undo.getSnapshot().offer).toEqual({ message: `Deleted “${target.path}” for good.`, undoable: false });
  });

  it("a folder deleted for good is refused when it no longer holds the files it showed", async () => {
    api.noTrash = true;
    await files.askDelete({ path: "Inbox", folder: true });
    await files.submit();
    api.listing = { ...api.listing, entries: [...api.listing.entries, entry("Inbox/new.md")] };
    expect(await files.submit()).toBe(false);
    expect(files.getSnapshot().dialog?.error).toMatch(/^CONFLICT/);
    expect(api.listing.entries.map((e) => e.path)).toContain("Inbox/Plan.md");
  });

  it("deletes a folder with the count it showed; Undo lists the folder again", async () => {
    await files.askDelete({ path: "Inbox", folder: true });
    expect(files.getSnapshot().dialog).toMatchObject({ kind: "delete", files: 2 });
    expect(await files.submit()).toBe(true);
    expect(listed()).toEqual(["Ideas.md"]);
    await undo.undo();
    await vi.advanceTimersByTimeAsync(0);
    expect(listed().sort()).toEqual(["Ideas.md", "Inbox/Plan.md", "Inbox/scan.pdf"]);
  });

  it("the offer to undo goes after a few seconds", async () => {
    await files.askDelete({ path: "Ideas.md", folder: false });
    await files.submit();
    await vi.advanceTimersByTimeAsync(UNDO_SHOWN_MS);
    expect(undo.getSnapshot().offer).toBeNull();
  });
});

describe("new folders", () => {
  it("makes a folder inside the selected one, selects it, and offers it as a place before it holds a file", async () => {
    workspace.selectFolder("Inbox");
    files.askNewFolder(workspace.getSnapshot().selectedFolder);
    files.setName("Receipts");
    expect(await files.submit()).toBe(true);
    expect(api.emptyFolders.has("Inbox/Receipts")).toBe(true);
    expect(workspace.getSnapshot().selectedFolder).toBe("Inbox/Receipts");
    expect(workspace.getSnapshot().listing.folders).toContain("Inbox/Receipts");
    // A relist of files does not show the empty folder, and it stays selected.
    workspace.refresh();
    await vi.advanceTimersByTimeAsync(0);
    expect(workspace.getSnapshot().selectedFolder).toBe("Inbox/Receipts");
  });
});

describe("ticking a task", () => {
  it("offers Undo, which unticks through the same checked command", async () => {
    const task = tasks.getSnapshot().result.tasks.find((t) => t.path === "Ideas.md")!;
    await tasks.toggle(task);
    expect(api.files.get("Ideas.md")).toBe("- [x] sketch\n");
    expect(undo.getSnapshot().offer).toEqual({ message: "Completed: sketch", undoable: true });
    await undo.undo();
    expect(api.files.get("Ideas.md")).toBe("- [ ] sketch\n");
    expect(api.callsOf("toggleTask").map((args) => (args[1] as { checked: boolean }).checked)).toEqual([false, true]);
  });

  it("an undo after another program changed the note is refused, and the note stays as that program left it", async () => {
    const task = tasks.getSnapshot().result.tasks.find((t) => t.path === "Ideas.md")!;
    await tasks.toggle(task);
    api.writeOutside("Ideas.md", "- [x] sketch\n- [ ] more\n");
    await undo.undo();
    expect(api.files.get("Ideas.md")).toBe("- [x] sketch\n- [ ] more\n");
    expect(tasks.getSnapshot().toggleError).not.toBe("");
  });
});

describe("the tree's folders", () => {
  const folders = () => [...workspace.getSnapshot().listing.folders].sort();

  it("are the backend's, so an empty folder another program made shows after the watcher's refresh", async () => {
    expect(folders()).toEqual(["Inbox"]);
    api.emptyFolders.add("Later/Empty");
    workspace.notesChanged(api.active!.path);
    await vi.advanceTimersByTimeAsync(REFRESH_DELAY_MS);
    expect(folders()).toEqual(["Inbox", "Later", "Later/Empty"]);

    workspace.selectFolder("Later/Empty");
    api.emptyFolders.clear();
    workspace.notesChanged(api.active!.path);
    await vi.advanceTimersByTimeAsync(REFRESH_DELAY_MS);
    expect(folders()).toEqual(["Inbox"]);
    expect(workspace.getSnapshot().selectedFolder).toBeNull();
  });

  it("follow a folder's rename at once, and are asked again after it; a note's rename does not ask", async () => {
    const asked = api.callsOf("listFolders").length;
    files.askRename({ path: "Ideas.md", folder: false });
    files.setName("Thoughts");
    expect(await files.submit()).toBe(true);
    expect(api.callsOf("listFolders")).toHaveLength(asked);

    api.hold("listFolders");
    files.askRename({ path: "Inbox", folder: true });
    files.setName("Archive");
    expect(await files.submit()).toBe(true);
    expect(folders()).toEqual(["Archive"]);
    expect(api.callsOf("listFolders")).toHaveLength(asked + 1);
    api.release();
    await vi.advanceTimersByTimeAsync(0);
    expect(folders()).toEqual(["Archive"]);
  });
});

describe("the selected folder", () => {
  it("falls back to the nearest folder left when another program renamed it", async () => {
    workspace.selectFolder("Inbox");
    api.listing = { ...api.listing, entries: [entry("Ideas.md"), entry("Elsewhere/Plan.md")] };
    workspace.refresh();
    await vi.advanceTimersByTimeAsync(0);
    expect(workspace.getSnapshot().selectedFolder).toBeNull();
  });
});

describe("settling a sync tool's conflict copy", () => {
  const COPY = "Ideas.sync-conflict-20240101-000000-ABCDEF.md";
  const COPY_TEXT = "- [ ] sketch\n- [ ] paint\n";
  let conflicts: ConflictResolution;
  let lists: number;

  beforeEach(async () => {
    api.files.set(COPY, COPY_TEXT);
    api.listing = { ...api.listing, entries: [...api.listing.entries, entry(COPY, 1000, { conflict_of: "Ideas.md" })] };
    workspace.refreshFile();
    await vi.advanceTimersByTimeAsync(0);
    conflicts = new ConflictResolution(api, documents, files, undo, { open: (path) => workspace.openPath(path) });
    await workspace.openPath("Ideas.md");
    await conflicts.compare("Ideas.md", COPY);
    lists = api.callsOf("relist").length;
  });

  it("keeping the copy's version writes it over the original and trashes the copy, the page following the answers; Undo puts both back", async () => {
    await conflicts.keep("copy");
    expect(api.files.get("Ideas.md")).toBe(COPY_TEXT);
    expect(api.files.has(COPY)).toBe(false);
    expect(conflicts.getSnapshot()).toMatchObject({ comparing: null, working: false, error: "" });
    expect(listed()).toEqual(["Inbox/Plan.md", "Ideas.md", "Inbox/scan.pdf"]);
    expect(documents.getSnapshot()).toMatchObject({ text: COPY_TEXT, note: { path: "Ideas.md" } });
    await vi.advanceTimersByTimeAsync(SCAN_DELAY_MS);
    expect(taskPaths()).toEqual(["Inbox/Plan.md: call the bank", "Ideas.md: sketch", "Ideas.md: paint"]);

    await undo.undo();
    expect(api.files.get(COPY)).toBe(COPY_TEXT);
    expect(api.files.get("Ideas.md")).toBe("- [ ] sketch\n");
    expect(listed()).toContain(COPY);
    expect(documents.getSnapshot()).toMatchObject({ text: "- [ ] sketch\n", note: { path: "Ideas.md" }, error: "" });
    expect(api.callsOf("relist").length).toBe(lists);
  });

  it("keeping both gives the copy its own name, shown and opened without a relist", async () => {
    await conflicts.keepBoth("Ideas 2.md");
    expect(api.files.get("Ideas 2.md")).toBe(COPY_TEXT);
    expect(listed()).toContain("Ideas 2.md");
    expect(listed()).not.toContain(COPY);
    expect(documents.getSnapshot()).toMatchObject({ text: COPY_TEXT, note: { path: "Ideas 2.md" } });
    expect(api.callsOf("relist").length).toBe(lists);
  });

  it("a copy changed since the comparison stays where it is, and the comparison says why", async () => {
    api.writeOutside(COPY, "- [ ] written by the sync tool meanwhile\n");
    await conflicts.keep("original");
    expect(api.files.has(COPY)).toBe(true);
    expect(listed()).toContain(COPY);
    const state = conflicts.getSnapshot();
    expect(state.comparing).not.toBeNull();
    expect(state.error).not.toBe("");
    expect(undo.getSnapshot().offer).toBeNull();
  });
});
