// @vitest-environment jsdom
import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DocumentStore } from "./documentStore";
import { followDocuments } from "./followDocuments";
import { readPreferences } from "./preferences";
import { FakeNotesApi } from "./testing/fakeNotesApi";
import { useStore } from "./useStore";
import { WorkspaceStore } from "./workspaceStore";
import { entry } from "./testing/listedEntry";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let api: FakeNotesApi;
let documents: DocumentStore;
let workspace: WorkspaceStore;
let detach: () => void;

beforeEach(async () => {
  vi.useFakeTimers();
  api = new FakeNotesApi();
  api.folders.push({ path: "/home/ada/Work", name: "Work" });
  api.files.set("a/One.md", "one");
  api.listing = { entries: [entry("a/One.md"), entry("Two.md")], warnings: [] };
  documents = new DocumentStore(api);
  workspace = new WorkspaceStore(api, documents, null, readPreferences(null));
  detach = followDocuments(documents, [workspace]);
  await workspace.start(true);
  await vi.advanceTimersByTimeAsync(0);
});

afterEach(() => {
  detach();
  vi.useRealTimers();
});

describe("WorkspaceStore", () => {
  it("knows nothing until the restore ends, then holds the folder's listing", async () => {
    const fresh = new WorkspaceStore(api, new DocumentStore(api), null, readPreferences(null));
    expect(fresh.getSnapshot()).toMatchObject({ starting: true, folders: null });
    expect(workspace.getSnapshot()).toMatchObject({ starting: false, folderPath: "/home/ada/Notes" });
    expect(workspace.getSnapshot().folders).toHaveLength(2);
    expect(workspace.getSnapshot().listing).toMatchObject({ folder: "/home/ada/Notes", loading: false });
    expect(workspace.getSnapshot().listing.allEntries.map((e) => e.path)).toEqual(["a/One.md", "Two.md"]);
  });

  it("starts the view over in one step when the active folder changes", async () => {
    workspace.selectFolder("a");
    workspace.setRecentOnly(true);
    workspace.setSort("name");
    await workspace.openPath("a/One.md");
    workspace.toggleReaderFocus();
    workspace.search("on");
    const mixed: string[] = [];
    const stop = workspace.subscribe(() => {
      const { folderPath, listing } = workspace.getSnapshot();
      if (folderPath === "/home/ada/Work" && listing.folder === "/home/ada/Notes") mixed.push("old files shown");
    });

    await workspace.switchFolder("/home/ada/Work");
    stop();
    expect(workspace.getSnapshot()).toMatchObject({
      folderPath: "/home/ada/Work",
      page: "notes",
      query: "",
      selectedFolder: null,
      recentOnly: false,
      sort: "recent",
      readerOpen: false,
      readerFocused: false,
      assetTarget: null,
    });
    // No snapshot ever paired the new folder with the old folder's files.
    expect(mixed).toEqual([]);
    expect(api.callsOf("relist").at(-1)).toEqual(["/home/ada/Work", "", null]);
  });

  it("keeps the same entry list when a refresh finds nothing new", async () => {
    const before = workspace.getSnapshot().listing.allEntries;
    workspace.refresh();
    await vi.advanceTimersByTimeAsync(0);
    expect(workspace.getSnapshot().listing.allEntries).toBe(before);

    api.listing = { entries: [entry("a/One.md", 2000), entry("Two.md")], warnings: [] };
    workspace.refresh();
    await vi.advanceTimersByTimeAsync(0);
    expect(workspace.getSnapshot().listing.allEntries).not.toBe(before);
  });

  it("a search answers only once its own results are in", async () => {
    workspace.search("two");
    expect(workspace.getSnapshot().listing).toMatchObject({ loading: true, listedQuery: "" });
    await vi.advanceTimersByTimeAsync(220);
    expect(workspace.getSnapshot().listing).toMatchObject({ loading: false, listedQuery: "two" });
    expect(workspace.getSnapshot().listing.listedEntries.map((e) => e.path)).toEqual(["Two.md"]);
    expect(workspace.getSnapshot().listing.allEntries).toHaveLength(2);
  });

  it("a view of the listing does not redraw while the draft changes", async () => {
    await workspace.openPath("a/One.md");
    let listingRenders = 0;
    let draftRenders = 0;
    function ListingView() {
      useStore(workspace, (state) => state.listing.allEntries);
      listingRenders++;
      return null;
    }
    function DraftView() {
      useStore(documents, (state) => state.text);
      draftRenders++;
      return null;
    }
    const root = createRoot(document.createElement("div"));
    act(() => root.render([createElement(ListingView, { key: 1 }), createElement(DraftView, { key: 2 })]));
    const listingBefore = listingRenders;
    const draftBefore = draftRenders;
    for (const text of ["o", "on", "one!"]) act(() => documents.edit(text));
    expect(draftRenders - draftBefore).toBe(3);
    expect(listingRenders).toBe(listingBefore);
    act(() => root.unmount());
  });
});

describe("relisting", () => {
  it("a relist that finds what the page holds is answered unchanged, and the lists stay the same arrays", async () => {
    workspace.search("one");
    await vi.advanceTimersByTimeAsync(220);
    const before = workspace.getSnapshot().listing;
    const answers: unknown[] = [];
    const relist = api.relist;
    api.relist = (...args) => relist(...args).then((answer) => (answers.push(answer), answer));
    workspace.refresh();
    await vi.advanceTimersByTimeAsync(220);
    expect(answers).toEqual([
      { unchanged: true, generation: expect.any(String) },
      { unchanged: true, generation: expect.any(String) },
    ]);
    const after = workspace.getSnapshot().listing;
    expect(after.allEntries).toBe(before.allEntries);
    expect(after.listedEntries).toBe(before.listedEntries);
    expect(after.warnings).toBe(before.warnings);

    // Back to the whole folder, unchanged: the list shows all of it again, not the search's files.
    workspace.clearSearch();
    await vi.advanceTimersByTimeAsync(0);
    expect(answers.at(-1)).toMatchObject({ unchanged: true });
    expect(workspace.getSnapshot().listing.listedEntries).toBe(before.allEntries);
    workspace.search("one");
    await vi.advanceTimersByTimeAsync(220);

    // A changed folder is sent whole again.
    api.listing = { entries: [...api.listing.entries, entry("b/Ones.md")], warnings: [] };
    workspace.refresh();
    await vi.advanceTimersByTimeAsync(220);
    expect(answers.slice(-2).every((answer) => !("unchanged" in (answer as object)))).toBe(true);
    expect(workspace.getSnapshot().listing.listedEntries.map((e) => e.path)).toEqual(["a/One.md", "b/Ones.md"]);
  });
});

describe("own writes and outside changes", () => {
  const FOLDER = "/home/ada/Notes";

  it("an own save is not read again or relisted: its answer updates the note's entry", async () => {
    await workspace.openPath("a/One.md");
    const before = workspace.getSnapshot().listing;
    api.sent.length = 0;
    documents.edit("one, edited");
    await vi.advanceTimersByTimeAsync(650);
    const saved = documents.getSnapshot().note!;
    // The watcher does not echo the app's own write; nothing else may ask again.
    await vi.advanceTimersByTimeAsync(2000);
    expect(api.sent.map((call) => call.method)).toEqual(["save"]);
    const after = workspace.getSnapshot().listing;
    expect(after.allEntries.find((e) => e.path === "a/One.md")?.modified).toBe(saved.modified);
    expect(after.allEntries[1]).toBe(before.allEntries[1]);
  });

  it("an outside write still relists, compares the open note and becomes a conflict under a draft", async () => {
    await workspace.openPath("a/One.md");
    documents.edit("mine");
    api.writeOutside("a/One.md", "theirs");
    api.sent.length = 0;
    workspace.notesChanged(FOLDER);
    workspace.notesChanged(FOLDER);
    await vi.advanceTimersByTimeAsync(249);
    expect(api.sent).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(api.sent.map((call) => call.method).sort()).toEqual(["listFolders", "read", "relist"]);
    expect(documents.getSnapshot()).toMatchObject({ conflict: true, text: "mine" });
    expect(api.files.get("a/One.md")).toBe("theirs");
  });
});

describe("closing and quitting", () => {
  const destroyed: string[] = [];
  const destroyWindow = async () => {
    destroyed.push("window");
  };
  beforeEach(async () => {
    destroyed.length = 0;
    await workspace.openPath("a/One.md");
    documents.edit("my draft");
  });

  it("the close button keeps the window when the save fails, then can keep the draft and quit", async () => {
    api.failNext("save", "Permission denied (os error 13)");
    await workspace.closeWindow(destroyWindow);
    expect(destroyed).toEqual([]);
    expect(workspace.getSnapshot().closeRefused).toBe(true);

    await workspace.keepDraftAndQuit(destroyWindow);
    expect(api.recovered).toMatchObject([{ folder: "/home/ada/Notes", path: "a/One.md", content: "my draft" }]);
    expect(destroyed).toEqual(["window"]);
  });

  it("a quit asked by the system ends even when the draft cannot be saved, keeping it aside", async () => {
    api.failNext("save", "No space left on device (os error 28)");
    await workspace.quit(destroyWindow);
    expect(api.recovered.map((draft) => draft.content)).toEqual(["my draft"]);
    expect(destroyed).toEqual(["window"]);
    expect(api.files.get("a/One.md")).toBe("one");
  });

  it("a quit that can save writes the note and keeps nothing aside", async () => {
    await workspace.quit(destroyWindow);
    expect(api.files.get("a/One.md")).toBe("my draft");
    expect(api.recovered).toEqual([]);
    expect(destroyed).toEqual(["window"]);
  });

  it("stays open when the draft can be neither saved nor kept", async () => {
    api.failNext("save", "Read-only file system (os error 30)");
    api.failNext("keepDraft", "Read-only file system (os error 30)");
    await workspace.quit(destroyWindow);
    expect(destroyed).toEqual([]);
    expect(documents.getSnapshot()).toMatchObject({ text: "my draft" });
    expect(documents.getSnapshot().error).toContain("Your draft could not be kept");
  });

  it("restores a kept draft beside its note and lets the kept copy go", async () => {
    await documents.save();
    api.recovered.push({ id: "One-1.md", folder: "/home/ada/Notes", path: "a/One.md", saved: 5, content: "kept text", file: "/x" });
    await workspace.reloadRecovered();
    await workspace.restoreRecovered(workspace.getSnapshot().recovered[0]);
    expect(api.files.get("a/One (recovered).md")).toBe("kept text");
    expect(api.files.get("a/One.md")).toBe("my draft");
    expect(documents.getSnapshot().note?.path).toBe("a/One (recovered).md");
    expect(workspace.getSnapshot().recovered).toEqual([]);
  });
});

describe("a folder made active from outside the page", () => {
  const work = { path: "/home/ada/Work", name: "Work" };
  // The backend has switched before the page hears of it.
  const activateOutside = () => {
    api.folders = [work, ...api.folders.filter((folder) => folder.path !== work.path)];
    api.active = work;
    return workspace.folderActivated({ ...work });
  };

  it("shows the new folder, its listing and the new folder order; a clean note just closes", async () => {
    await workspace.openPath("a/One.md");
    await activateOutside();
    await vi.advanceTimersByTimeAsync(0);
    expect(documents.getSnapshot()).toMatchObject({ folder: work, note: null });
    expect(workspace.getSnapshot()).toMatchObject({ folderPath: work.path, readerOpen: false });
    expect(workspace.getSnapshot().folders?.[0]).toEqual(work);
    expect(api.callsOf("relist").at(-1)).toEqual([work.path, "", null]);
    expect(api.recovered).toEqual([]);
  });

  it("keeps an unsaved draft aside, since its old folder no longer takes saves, and offers it back", async () => {
    await workspace.openPath("a/One.md");
    documents.edit("my draft");
    await activateOutside();
    expect(api.callsOf("save")).toEqual([]);
    expect(api.recovered).toMatchObject([{ folder: "/home/ada/Notes", path: "a/One.md", content: "my draft" }]);
    expect(workspace.getSnapshot().recovered).toHaveLength(1);
    expect(documents.getSnapshot()).toMatchObject({ folder: work, note: null, text: "" });
  });

  it("stays on the old folder with the draft when it cannot be kept", async () => {
    await workspace.openPath("a/One.md");
    documents.edit("my draft");
    api.failNext("keepDraft", "Read-only file system (os error 30)");
    await activateOutside();
    expect(documents.getSnapshot()).toMatchObject({ folder: { path: "/home/ada/Notes" }, text: "my draft" });
    expect(documents.getSnapshot().error).toContain("Read-only file system (os error 30)");
  });

  it("leaves the open note and its draft alone when the folder is the one shown", async () => {
    await workspace.openPath("a/One.md");
    documents.edit("my draft");
    await workspace.folderActivated({ path: "/home/ada/Notes", name: "Notes" });
    expect(documents.getSnapshot()).toMatchObject({ note: { path: "a/One.md" }, text: "my draft" });
    expect(api.recovered).toEqual([]);
  });

  it("waits for a running change of note instead of being refused by it", async () => {
    api.hold("read");
    const opening = workspace.openPath("a/One.md");
    const activated = activateOutside();
    await vi.advanceTimersByTimeAsync(100);
    api.release();
    await opening;
    await vi.advanceTimersByTimeAsync(100);
    await activated;
    expect(documents.getSnapshot()).toMatchObject({ folder: work, note: null });
  });

  it("ignores a payload that is not a folder record", async () => {
    for (const payload of [null, "/home/ada/Work", { path: "/home/ada/Work" }]) await workspace.folderActivated(payload);
    expect(documents.getSnapshot().folder?.path).toBe("/home/ada/Notes");
  });
});

describe("keyboard focus", () => {
  const request = () => workspace.getSnapshot().focusRequest;

  it("is asked for only on the Files page, and a page change drops a request not yet carried out", async () => {
    workspace.requestFocus("files");
    expect(request()).toBeNull();
    await workspace.openPath("a/One.md");
    workspace.requestFocus("reader");
    expect(request()).toBe("reader");
    await workspace.navigate("home");
    expect(request()).toBeNull();
  });

  it("goes after the text of a new note", async () => {
    workspace.openDialog("new", "Fresh");
    await workspace.submitDialog();
    expect(workspace.getSnapshot()).toMatchObject({ dialog: null, page: "notes", focusRequest: "reader-end" });
    workspace.focusHandled();
    expect(request()).toBeNull();
  });

  it("forgets the lists' last focused items with the folder", async () => {
    workspace.rememberFocus("files", "a/One.md");
    workspace.rememberFocus("folders", "a");
    expect(workspace.getSnapshot().lastFocused).toEqual({ files: "a/One.md", folders: "a" });
    await workspace.switchFolder("/home/ada/Work");
    expect(workspace.getSnapshot().lastFocused).toEqual({ files: null, folders: null });
  });
});
