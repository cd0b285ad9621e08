// @vitest-environment jsdom
import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DocumentStore } from "./documentStore";
import { readPreferences } from "./preferences";
import type { Entry } from "./records";
import { FakeNotesApi } from "./testing/fakeNotesApi";
import { useStore } from "./useStore";
import { WorkspaceStore } from "./workspaceStore";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const entry = (path: string, modified = 1000): Entry => ({
  path,
  name: path.slice(path.lastIndexOf("/") + 1),
  modified,
  snippet: null,
});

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
  detach = workspace.attach();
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
    expect(api.callsOf("list").at(-1)).toEqual(["/home/ada/Work", ""]);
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
