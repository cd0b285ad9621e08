// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ShellBridge } from "../state/bridge";
import { DocumentStore } from "../state/documentStore";
import { followDocuments } from "../state/followDocuments";
import { FakeNotesApi } from "../state/testing/fakeNotesApi";
import { readPreferences } from "../state/preferences";
import type { Listing } from "../state/records";
import { WorkspaceStore } from "../state/workspaceStore";
import { editOf } from "./taskListEdit";
import { SCAN_DELAY_MS, TaskTracker } from "./taskTracker";
import { entry } from "../state/testing/listedEntry";

const FOLDER = "/home/ada/Notes";
const WORK = "/home/ada/Work";

class FakeBridge {
  readonly handlers = new Map<string, (payload: unknown) => void>();
  listen = (event: string, handler: (payload: unknown) => void) => {
    this.handlers.set(event, handler);
    return Promise.resolve(() => void this.handlers.delete(event));
  };
  fire(event: string, payload: unknown): void {
    this.handlers.get(event)?.(payload);
  }
}

let api: FakeNotesApi;
let documents: DocumentStore;
let tracker: TaskTracker;
let bridge: FakeBridge;
let stop: Array<() => void>;

// Every scan here reads at least one note; a rescan of named notes does not list the folder.
const scans = () => api.callsOf("readMany").length;
const NOTE_CHANGED_MESSAGE = "This note changed. The task list has been refreshed; please try again.";
const readPaths = () => api.callsOf("readMany").flatMap(([, paths]) => paths as string[]);
const texts = () => tracker.getSnapshot().result.tasks.map((task) => task.text);

async function wait(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
}

beforeEach(async () => {
  vi.useFakeTimers();
  api = new FakeNotesApi();
  api.folders.push({ path: WORK, name: "Work" });
  api.files.set("a.md", "- [ ] A");
  api.files.set("b.md", "- [x] B");
  api.listing = { entries: [entry("a.md"), entry("b.md")], warnings: [] };
  documents = new DocumentStore(api);
  tracker = new TaskTracker(api, documents);
  bridge = new FakeBridge();
  stop = [followDocuments(documents, [tracker]), tracker.listen(bridge as unknown as ShellBridge)];
  await documents.restore();
  await wait(180);
  api.sent.length = 0;
});

afterEach(() => {
  for (const end of stop) end();
  vi.useRealTimers();
});

describe("TaskTracker", () => {
  it("scans the folder it becomes active, 180 ms later", async () => {
    const fresh = new TaskTracker(api, new DocumentStore(api));
    expect(fresh.getSnapshot()).toMatchObject({ folder: null, loading: false });
    expect(texts()).toEqual(["A", "B"]);
    expect(tracker.getSnapshot()).toMatchObject({ folder: FOLDER, loading: false, error: "" });
    expect(tracker.getSnapshot().result.files).toBe(2);
  });

  it("merges ten change events within 100 ms into one scan, and ignores other folders", async () => {
    for (let i = 0; i < 10; i++) {
      if (i > 0) await wait(10);
      bridge.fire("todo-changed", { folder: FOLDER, paths: [`${FOLDER}/a.md`] });
    }
    bridge.fire("todo-changed", { folder: WORK, paths: [] });
    await wait(179);
    expect(scans()).toBe(0);
    await wait(1);
    expect(scans()).toBe(1);
    expect(readPaths()).toEqual(["a.md"]);
    await wait(1000);
    expect(scans()).toBe(1);
  });

  it("reads everything on an event without paths and on window focus", async () => {
    bridge.fire("todo-changed", { folder: FOLDER, paths: [] });
    await wait(180);
    expect(readPaths()).toEqual(["a.md", "b.md"]);
    api.sent.length = 0;
    window.dispatchEvent(new Event("focus"));
    await wait(180);
    expect(readPaths()).toEqual(["a.md", "b.md"]);
  });

  it("takes the open note's tasks from the store's copy when it is opened or saved, without reading it again", async () => {
    await documents.open("b.md");
    await wait(180);
    expect(readPaths()).toEqual([]);
    documents.edit("- [ ] B reopened");
    await wait(650);
    await wait(180);
    expect(api.callsOf("save")).toHaveLength(1);
    expect(readPaths()).toEqual([]);
    expect(texts()).toEqual(["A", "B reopened"]);
    expect(tracker.getSnapshot().result.tasks[1].revision).toBe(documents.getSnapshot().note?.revision);

    // A note the last scan did not list is scanned for.
    api.files.set("c.md", "- [ ] C");
    await documents.open("c.md");
    await wait(180);
    expect(scans()).toBe(1);
  });

  it("runs one scan at a time and serves requests made meanwhile once it ends", async () => {
    api.hold("readMany");
    tracker.refresh();
    await wait(180);
    expect(tracker.getSnapshot().loading).toBe(true);
    tracker.refresh(false, [`${FOLDER}/b.md`]);
    await wait(500);
    expect(scans()).toBe(1);
    api.release();
    api.hold("readMany");
    await wait(0);
    expect(scans()).toBe(2);
    expect(tracker.getSnapshot().loading).toBe(true);
    api.release();
    await wait(0);
    expect(tracker.getSnapshot().loading).toBe(false);
    expect(api.callsOf("readMany").map(([, paths]) => paths)).toEqual([["a.md", "b.md"], ["b.md"]]);
  });

  it("keeps the list when a scan fails, and shows the failure", async () => {
    api.failNext("list", "Cannot read notes folder: Permission denied (os error 13)");
    tracker.refresh();
    await wait(180);
    expect(texts()).toEqual(["A", "B"]);
    expect(tracker.getSnapshot().error).toBe("Cannot read notes folder: Permission denied (os error 13)");
    tracker.refresh();
    await wait(180);
    expect(tracker.getSnapshot().error).toBe("");
  });

  it("starts over for a new folder and drops the old folder's late results", async () => {
    api.hold("readMany");
    tracker.refresh();
    await wait(180);
    api.files.set("w.md", "- [ ] W");
    await documents.switchWorkspace(WORK);
    expect(tracker.getSnapshot()).toMatchObject({ folder: WORK, loading: false, error: "" });
    expect(texts()).toEqual([]);
    api.listing = { entries: [entry("w.md")], warnings: [] };
    api.release();
    await wait(180);
    expect(texts()).toEqual(["W"]);
    expect(api.callsOf("list").at(-1)).toEqual([WORK, ""]);
  });

  it("stops everything when detached", async () => {
    for (const end of stop.splice(0)) end();
    tracker.refresh();
    bridge.fire("todo-changed", { folder: FOLDER, paths: [] });
    window.dispatchEvent(new Event("focus"));
    await wait(1000);
    expect(api.sent).toEqual([]);
  });

  it("ticks a task of the open note in one command, whose answer the note and the list take", async () => {
    await documents.open("a.md");
    await wait(180);
    api.sent.length = 0;
    await tracker.toggle(tracker.getSnapshot().result.tasks[0]);
    expect(tracker.getSnapshot()).toMatchObject({ toggling: false, toggleError: "" });
    expect(api.files.get("a.md")).toBe("- [x] A");
    expect(documents.getSnapshot()).toMatchObject({ text: "- [x] A", savedText: "- [x] A" });
    await wait(1000);
    expect(api.sent.map((call) => call.method)).toEqual(["toggleTask"]);
    expect(tracker.getSnapshot().result.tasks.map((t) => t.checked)).toEqual([true, true]);
  });

  it("ticks a task of a note that is not open without reading it again", async () => {
    api.sent.length = 0;
    const b = tracker.getSnapshot().result.tasks[1];
    await tracker.toggle(b);
    expect(api.files.get("b.md")).toBe("- [ ] B");
    expect(documents.getSnapshot().lastWritten?.path).toBe("b.md");
    await wait(1000);
    expect(api.sent.map((call) => call.method)).toEqual(["toggleTask"]);
    expect(tracker.getSnapshot().result.tasks.map((t) => t.checked)).toEqual([false, false]);
  });

  it("records a tick as an edit of the list the views hold, also after a rescan that found the same tasks", async () => {
    const held = tracker.getSnapshot().result.tasks;
    window.dispatchEvent(new Event("focus"));
    await wait(180);
    expect(readPaths()).toEqual(["a.md", "b.md"]);
    // The rescan's equal answer leaves the held list in place.
    expect(tracker.getSnapshot().result.tasks).toBe(held);
    await tracker.toggle(held[1]);
    const after = tracker.getSnapshot().result.tasks;
    expect(after.map((t) => t.checked)).toEqual([false, false]);
    // The very list held, which the views patch; an equal copy would have them work it all out again.
    expect(editOf(after)?.before).toBe(held);
    expect(editOf(after)).toMatchObject({ start: 1, removed: 1, added: 1 });
  });

  it("saves the open draft before reading the task's note", async () => {
    await documents.open("a.md");
    await wait(180);
    documents.edit("- [ ] A\n- [ ] New");
    await tracker.toggle(tracker.getSnapshot().result.tasks[0]);
    expect(api.files.get("a.md")).toBe("- [ ] A\n- [ ] New");
    // The list was made before the save, so it is out of date.
    expect(tracker.getSnapshot().toggleError).toBe(NOTE_CHANGED_MESSAGE);
    await wait(180);
    expect(texts()).toEqual(["A", "New", "B"]);
    await tracker.toggle(tracker.getSnapshot().result.tasks[1]);
    expect(api.files.get("a.md")).toBe("- [ ] A\n- [x] New");
  });

  it("does nothing while the document store refuses, or while another toggle runs", async () => {
    const task = tracker.getSnapshot().result.tasks[1];
    await documents.open("a.md");
    api.writeOutside("a.md", "theirs");
    documents.edit("mine");
    await wait(650);
    expect(documents.getSnapshot().conflict).toBe(true);
    api.sent.length = 0;
    await tracker.toggle(task);
    expect(api.sent).toEqual([]);
    expect(tracker.getSnapshot().toggleError).toBe("");

    await documents.reload();
    await wait(180);
    api.hold("toggleTask");
    const b = tracker.getSnapshot().result.tasks.find((t) => t.path === "b.md")!;
    const first = tracker.toggle(b);
    expect(tracker.getSnapshot().toggling).toBe(true);
    await tracker.toggle(b);
    api.release();
    await first;
    expect(api.callsOf("toggleTask")).toHaveLength(1);
  });

  it("shows a refused toggle's message and rescans the note", async () => {
    const [task] = tracker.getSnapshot().result.tasks;
    api.writeOutside("a.md", "- [ ] A, edited elsewhere");
    await tracker.toggle(task);
    expect(tracker.getSnapshot()).toMatchObject({
      toggling: false,
      toggleError: NOTE_CHANGED_MESSAGE,
    });
    expect(api.files.get("a.md")).toBe("- [ ] A, edited elsewhere");
    api.sent.length = 0;
    await wait(180);
    expect(readPaths()).toEqual(["a.md"]);
    expect(texts()).toEqual(["A, edited elsewhere", "B"]);
    tracker.refreshTodos();
    expect(tracker.getSnapshot().toggleError).toBe("");
  });
});

describe("TaskTracker, its first scan started by the Files page's listing", () => {
  // A tracker of its own, which waits for the listing; the shared one is stopped.
  async function handedTracker(): Promise<TaskTracker> {
    for (const end of stop.splice(0)) end();
    const store = new DocumentStore(api);
    const handed = new TaskTracker(api, store, SCAN_DELAY_MS, null, "handed");
    stop.push(followDocuments(store, [handed]), handed.listen(bridge as unknown as ShellBridge));
    await store.restore();
    api.sent.length = 0;
    return handed;
  }
  const ONLY_B: Listing = { entries: [entry("b.md")], warnings: [] };
  const listings = () => api.callsOf("list").length + api.callsOf("relist").length;

  it("waits for the listing, then reads the notes it names without listing the folder again", async () => {
    const handed = await handedTracker();
    window.dispatchEvent(new Event("focus"));
    await wait(1000);
    expect(api.sent).toEqual([]);
    expect(handed.getSnapshot().counted).toBe(false);

    handed.listed(WORK, ONLY_B);
    handed.listed(FOLDER, ONLY_B);
    await wait(SCAN_DELAY_MS);
    expect(listings()).toBe(0);
    expect(readPaths()).toEqual(["b.md"]);
    expect(handed.getSnapshot()).toMatchObject({ counted: true, result: { files: 1 } });

    // Only the first scan waits for it: later ones list the folder.
    api.sent.length = 0;
    handed.listed(FOLDER, { entries: [], warnings: [] });
    window.dispatchEvent(new Event("focus"));
    await wait(SCAN_DELAY_MS);
    expect(listings()).toBe(1);
    expect(readPaths()).toEqual(["a.md", "b.md"]);
  });

  it.each([
    ["a change heard before the listing came", () => bridge.fire("todo-changed", { folder: FOLDER, paths: [`${FOLDER}/c.md`] }), ONLY_B],
    ["a listing that failed", () => {}, null],
  ])("lists the folder itself after %s", async (_, before, listing) => {
    const handed = await handedTracker();
    before();
    await wait(1000);
    expect(readPaths()).toEqual([]);
    handed.listed(FOLDER, listing);
    await wait(SCAN_DELAY_MS);
    expect(listings()).toBe(1);
    expect(readPaths()).toEqual(["a.md", "b.md"]);
  });

  it("is handed the Files page's first listing, so a folder is listed once", async () => {
    for (const end of stop.splice(0)) end();
    const store = new DocumentStore(api);
    const handed = new TaskTracker(api, store, SCAN_DELAY_MS, null, "handed");
    const workspace = new WorkspaceStore(api, store, null, readPreferences(null), handed);
    stop.push(followDocuments(store, [workspace, handed]));
    await workspace.start(true);
    await wait(SCAN_DELAY_MS);
    expect(listings()).toBe(1);
    expect(handed.getSnapshot().result.tasks.map((task) => task.text)).toEqual(["A", "B"]);
  });
});
