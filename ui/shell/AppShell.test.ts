// @vitest-environment jsdom
import { ConflictResolution } from "../state/conflictResolution";
import { FileActions } from "../state/fileActions";
import { UndoNotice } from "../state/undoNotice";
import { act, createElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AppShell } from "./AppShell";
import type { CloseRequestEvent, ShellBridge } from "../state/bridge";
import { DocumentStore } from "../state/documentStore";
import { createNotesApi, type NotesApi } from "../state/notesApi";
import { readPreferences } from "../state/preferences";
import { FakeNotesApi } from "../state/testing/fakeNotesApi";
import { WorkspaceStore } from "../state/workspaceStore";
import { SCAN_DELAY_MS, TaskTracker } from "../tasks/taskTracker";
import { entry } from "../state/testing/listedEntry";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
// jsdom lays nothing out; the editor's measuring only needs the method to exist.
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;

const FOLDER = "/home/ada/Notes";

/** The shell's page API, with a way to send events and close requests. */
class FakeBridge implements ShellBridge {
  readonly handlers = new Map<string, Array<(payload: unknown) => void>>();
  readonly closeHandlers: Array<(event: CloseRequestEvent) => void> = [];
  destroyed = 0;
  invoke = () => Promise.reject("not used: the tests pass their own NotesApi");
  emit = () => Promise.resolve();
  listen = (event: string, handler: (payload: unknown) => void) => {
    this.handlers.set(event, [...(this.handlers.get(event) ?? []), handler]);
    return Promise.resolve(() => {
      this.handlers.set(event, (this.handlers.get(event) ?? []).filter((h) => h !== handler));
    });
  };
  onCloseRequested = (handler: (event: CloseRequestEvent) => void) => {
    this.closeHandlers.push(handler);
    return Promise.resolve(() => void this.closeHandlers.splice(this.closeHandlers.indexOf(handler), 1));
  };
  destroyWindow = () => {
    this.destroyed++;
    return Promise.resolve();
  };
  fire(event: string, payload: unknown): void {
    for (const handler of this.handlers.get(event) ?? []) handler(payload);
  }
}

let container: HTMLDivElement;
let root: Root;
let api: FakeNotesApi;
let bridge: FakeBridge;
let store: DocumentStore;

beforeEach(() => {
  vi.useFakeTimers();
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  api = new FakeNotesApi();
  api.files.set("Ideas.md", "# Ideas\n");
  api.files.set("Plan.md", "# Plan\n");
  api.listing = {
    entries: [entry("Ideas.md", 3000), entry("Plan.md", 2000), entry("scan.pdf", 4000)],
    warnings: [],
  };
  bridge = new FakeBridge();
  store = new DocumentStore(api);
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  vi.useRealTimers();
});

async function settle(ms = 0): Promise<void> {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

// Started and settled: the folder restored and listed, its tasks collected.
async function start(options: { api?: NotesApi; bridge?: ShellBridge } = {}): Promise<void> {
  const undo = new UndoNotice();
  const tasks = new TaskTracker(options.api ?? api, store, SCAN_DELAY_MS, undo);
  const workspace = new WorkspaceStore(options.api ?? api, store, null, readPreferences(null), tasks);
  const files = new FileActions(options.api ?? api, store, workspace, tasks, undo);
  const conflicts = new ConflictResolution(options.api ?? api, store, files, undo, { open: (path) => workspace.openPath(path) });
  const props = { documents: store, workspace, tasks, files, undo, conflicts, bridge: "bridge" in options ? options.bridge : bridge };
  act(() => root.render(createElement(AppShell, props)));
  await settle();
  await settle(SCAN_DELAY_MS);
}

function button(name: string): HTMLButtonElement {
  const match = [...container.querySelectorAll("button")].find(
    (b) => (b.getAttribute("aria-label") ?? b.textContent?.trim()) === name,
  );
  if (!match) throw new Error(`no button "${name}"`);
  return match;
}

async function run(operation: () => unknown): Promise<void> {
  await act(async () => {
    await operation();
  });
}

async function click(name: string): Promise<void> {
  act(() => button(name).click());
  await settle();
}

async function type(input: HTMLInputElement, value: string): Promise<void> {
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
  await settle();
}

async function press(key: string, modifiers: KeyboardEventInit = {}): Promise<void> {
  act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key, ...modifiers, bubbles: true })));
  await settle();
}

const page = () => container.querySelector(".workspace-page")?.getAttribute("aria-label");
const notice = () => container.querySelector(".notice")?.textContent ?? null;

describe("AppShell", () => {
  it("restores the last folder at start and shows its notes on Home", async () => {
    await start();
    expect(api.callsOf("restore")).toHaveLength(1);
    expect(api.callsOf("workspaces")).toHaveLength(1);
    // The Files listing, then the task scan's own.
    expect(api.callsOf("relist")).toEqual([[FOLDER, "", null]]);
    expect(api.callsOf("list")).toEqual([[FOLDER, ""]]);
    expect(page()).toBe("Home");
    expect(container.textContent).toContain("Continue in Notes");
    expect(container.textContent).toContain("2 notes");
    const recent = [...container.querySelectorAll(".recent-notes strong")].map((e) => e.textContent);
    expect(recent).toEqual(["Ideas", "Plan"]);
  });

  it("outside the shell starts empty with the folder actions disabled", async () => {
    const outside = createNotesApi(undefined);
    store = new DocumentStore(outside);
    await start({ api: outside, bridge: undefined });
    expect(button("Open folder").disabled).toBe(true);
    expect(button("Add folder").disabled).toBe(true);
    expect(container.textContent).toContain("Choose a folder to get started.");
    expect(container.textContent).toContain("Select a folder to see your recent notes and tasks.");
    expect(notice()).toBeNull();
  });

  it("collapses bursts of change events for the active folder into one refresh", async () => {
    await start();
    await run(() => store.open("Ideas.md"));
    await settle(SCAN_DELAY_MS);
    api.sent.length = 0;
    for (let i = 0; i < 5; i++) {
      bridge.fire("notes-changed", FOLDER);
      await settle(200);
    }
    bridge.fire("notes-changed", "/home/ada/Other");
    expect(api.sent).toEqual([]);
    await settle(50);
    await settle();
    expect(api.sent.map((c) => c.method).sort()).toEqual(["listFolders", "read", "relist"]);
    await settle(1000);
    expect(api.sent).toHaveLength(3);
  });

  it("shows watcher failures in the notice", async () => {
    await start();
    act(() => bridge.fire("watch-error", "Too many open files (os error 24)"));
    expect(notice()).toContain("File watcher: Too many open files (os error 24). Use Refresh to recheck your notes.");
  });

  it("saves the draft before closing the window", async () => {
    await start();
    await run(() => store.open("Ideas.md"));
    await run(() => store.edit("# Ideas\nmore\n"));
    const event = { preventDefault: vi.fn() };
    act(() => bridge.closeHandlers.forEach((handler) => handler(event)));
    await settle();
    expect(event.preventDefault).toHaveBeenCalled();
    expect(api.files.get("Ideas.md")).toBe("# Ideas\nmore\n");
    expect(bridge.destroyed).toBe(1);
  });

  it("the close button keeps the window open when the save fails, and offers to keep the draft and quit", async () => {
    await start();
    await run(() => store.open("Ideas.md"));
    await run(() => store.edit("changed"));
    api.failNext("save", "This note is read-only.");
    const event = { preventDefault: vi.fn() };
    act(() => bridge.closeHandlers.forEach((handler) => handler(event)));
    await settle();
    expect(bridge.destroyed).toBe(0);
    expect(notice()).toContain("This note is read-only.");
    expect(button("Retry save")).toBeDefined();

    await click("Keep draft and quit");
    expect(api.recovered.map((draft) => [draft.path, draft.content])).toEqual([["Ideas.md", "changed"]]);
    expect(bridge.destroyed).toBe(1);
  });

  it("a quit asked by the system keeps a draft it cannot save and ends", async () => {
    await start();
    await run(() => store.open("Ideas.md"));
    await run(() => store.edit("changed"));
    api.failNext("save", "This note is read-only.");
    act(() => bridge.fire("request-close", null));
    await settle(100);
    expect(api.recovered.map((draft) => draft.content)).toEqual(["changed"]);
    expect(bridge.destroyed).toBe(1);
  });

  it("in conflict refuses to leave the note, and resolves by saving a copy", async () => {
    await start();
    await click("Files");
    await click("Ideas");
    api.writeOutside("Ideas.md", "theirs");
    act(() => store.edit("mine"));
    await settle(650);
    expect(store.getSnapshot().conflict).toBe(true);
    const message = notice();

    await click("Home");
    await click("Back to notes");
    await press("F", { ctrlKey: true, shiftKey: true });
    expect(page()).toBe("Notes workspace");
    expect(container.querySelector(".notes-reader-path")?.textContent).toBe("Ideas.md");
    expect(notice()).toBe(message);
    expect(() => button("Dismiss error")).toThrow();

    await click("Save a copy");
    const field = container.querySelector<HTMLInputElement>(".modal input")!;
    expect(field.value).toBe("Ideas (copy).md");
    expect(document.activeElement).toBe(field);
    // Typing replaces the name and keeps the ending.
    expect(field.value.slice(field.selectionStart!, field.selectionEnd!)).toBe("Ideas (copy)");
    await click("Save copy");
    expect(api.files.get("Ideas (copy).md")).toBe("mine");
    expect(api.files.get("Ideas.md")).toBe("theirs");
    expect(container.querySelector(".modal")).toBeNull();
    expect(notice()).toBeNull();
    expect(container.querySelector(".notes-reader-path")?.textContent).toBe("Ideas (copy).md");
  });

  it("a card's menu opens from Shift+F10 on the first item, moves with the arrows, and Escape gives the focus back", async () => {
    await start();
    await click("Files");
    const card = container.querySelector<HTMLButtonElement>('.document-card[title="Plan.md"]')!;
    act(() => card.focus());
    act(() => void card.dispatchEvent(new KeyboardEvent("keydown", { key: "F10", shiftKey: true, bubbles: true })));
    const items = () => [...container.querySelectorAll<HTMLButtonElement>("[role='menuitem']")];
    expect(items().map((item) => item.textContent)).toEqual(["Open", "Rename…F2", "Move to…", "Delete…Delete"]);
    expect(document.activeElement).toBe(items()[0]);
    act(() => void document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key: "End", bubbles: true })));
    expect(document.activeElement).toBe(items()[3]);
    act(() => void document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    expect(container.querySelector("[role='menu']")).toBeNull();
    expect(document.activeElement).toBe(card);
  });

  it("names new notes from the dialog", async () => {
    await start();
    await press("n", { metaKey: true });
    const field = container.querySelector<HTMLInputElement>(".modal input")!;
    expect(container.querySelector(".modal h2")?.textContent).toBe("A new place to begin");

    await type(field, "   ");
    await click("Create note");
    expect(container.querySelector(".modal-error")?.textContent).toBe("Give your note a name.");
    expect(api.callsOf("create")).toEqual([]);

    await type(field, " Ideas ");
    await click("Create note");
    expect(container.querySelector(".modal-error")?.textContent).toMatch(/^Cannot create note/);

    await type(field, "Drafts/Plan B");
    await click("Create note");
    expect(api.callsOf("create").at(-1)).toEqual([FOLDER, "Drafts/Plan B.md", "# Plan B\n\n"]);
    expect(container.querySelector(".modal")).toBeNull();
    expect(page()).toBe("Notes workspace");
    expect(container.querySelector(".breadcrumb strong")?.textContent).toBe("Plan B");
  });

  it("searches 220 ms after the last keystroke and ignores replies to older searches", async () => {
    await start();
    await click("Files");
    const search = container.querySelector<HTMLInputElement>('input[aria-label="Search files"]')!;
    api.sent.length = 0;
    api.hold("relist");
    await type(search, "i");
    await settle(219);
    expect(api.callsOf("relist")).toEqual([]);
    await settle(1);
    await type(search, "pl");
    await settle(220);
    // The whole folder's listing is passed back by its generation: it has not changed.
    const held = expect.any(String);
    expect(api.callsOf("relist")).toEqual([[FOLDER, "i", null], [FOLDER, "", held], [FOLDER, "pl", null], [FOLDER, "", held]]);

    act(() => api.release("newest-first"));
    await settle();
    expect(container.querySelector(".documents-title h2")?.textContent).toBe("Search results 1");
    expect(container.querySelector('[role="status"]')?.textContent).toBe("1 matching supported files");
    expect([...container.querySelectorAll(".document-card strong")].map((e) => e.textContent)).toEqual(["Plan"]);
    expect(container.querySelector(".page-heading .heading-count")?.textContent).toBe("3");
  });

  it("opens a PDF only after the note was saved and closed", async () => {
    await start();
    await click("Files");
    await click("Ideas");
    act(() => store.edit("changed"));
    api.failNext("save", "This note is read-only.");
    await click("scan.pdf");
    expect(api.callsOf("readAsset")).toEqual([]);
    expect(container.querySelector(".notes-reader-path")?.textContent).toBe("Ideas.md");

    await click("scan.pdf");
    expect(api.files.get("Ideas.md")).toBe("changed");
    expect(api.callsOf("readAsset")).toEqual([[FOLDER, "scan.pdf"]]);
    expect(store.getSnapshot().note).toBeNull();
    expect(container.querySelector(".breadcrumb strong")?.textContent).toBe("scan.pdf");
    expect(button("Refresh file")).toBeDefined();
  });

  it("forgetting the active folder during a listing shows the empty state, not loading", async () => {
    api.hold("relist");
    await start();
    await click("Files");
    expect(container.querySelector('[role="status"]')?.textContent).toBe("Checking your files…");
    await run(() => store.forgetWorkspace(FOLDER));
    act(() => api.release());
    await settle();
    expect(container.querySelector(".page-empty h3")?.textContent).toBe("Open your folder");
    expect(container.querySelector('[role="status"]')?.textContent).toBe("0 supported files");
    expect(container.querySelector(".breadcrumb")?.textContent).toBe("Fernleaf");
  });
});
