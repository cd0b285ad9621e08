import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { closedNoteMessage, DocumentStore, EXTERNAL_CHANGE_MESSAGE, unreadableNoteMessage } from "./documentStore";
import type { Note } from "./records";
import { FakeNotesApi, fakeRevision } from "./testing/fakeNotesApi";

const FOLDER = "/home/ada/Notes";
const CONFLICT_ON_DISK = "CONFLICT: This note changed on disk. Reload it or save your draft as a copy.";

let api: FakeNotesApi;
let store: DocumentStore;

beforeEach(() => {
  vi.useFakeTimers();
  api = new FakeNotesApi();
  store = new DocumentStore(api);
});

afterEach(() => {
  vi.useRealTimers();
});

async function openNote(path: string, content: string): Promise<void> {
  api.files.set(path, content);
  expect(await store.restore()).toBe(true);
  expect(await store.open(path)).toBe(true);
  api.sent.length = 0;
}

const state = () => store.getSnapshot();
const savesSent = () => api.callsOf("save").map(([, note]) => (note as Note).content);

describe("line endings and byte-order mark", () => {
  const cases = [
    { name: "BOM and CR LF", disk: "\uFEFFa\r\nb\r\n", edited: "a\nb\nc\n", written: "\uFEFFa\r\nb\r\nc\r\n" },
    { name: "lone CR is written back as LF", disk: "a\rb\r", edited: "a\nb\nc", written: "a\nb\nc" },
    { name: "mixed LF and CR LF becomes CR LF", disk: "a\nb\r\nc", edited: "a\nb\nc!", written: "a\r\nb\r\nc!" },
    { name: "plain LF", disk: "a\nb", edited: "a\nb!", written: "a\nb!" },
    { name: "only the first BOM is removed", disk: "\uFEFF\uFEFFx", edited: "\uFEFFy", written: "\uFEFF\uFEFFy" },
  ];
  for (const c of cases) {
    it(`round-trips: ${c.name}`, async () => {
      await openNote("n.md", c.disk);
      expect(state().text).not.toMatch(/\r/);
      expect(state().text.startsWith("\uFEFF")).toBe(c.disk.startsWith("\uFEFF\uFEFF"));
      store.edit(c.edited);
      await vi.advanceTimersByTimeAsync(650);
      expect(savesSent()).toEqual([c.written]);
      expect(api.files.get("n.md")).toBe(c.written);
      expect(store.dirty).toBe(false);
    });
  }
});

describe("autosave", () => {
  it("sends one save for a burst of typing, 650 ms after the last change", async () => {
    await openNote("n.md", "start");
    for (const text of ["s", "st", "sta", "stay"]) {
      store.edit(text);
      await vi.advanceTimersByTimeAsync(400);
    }
    expect(savesSent()).toEqual([]);
    await vi.advanceTimersByTimeAsync(249);
    expect(savesSent()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(savesSent()).toEqual(["stay"]);
    expect(state()).toMatchObject({ savedText: "stay", saving: false, error: "" });
    expect(state().note?.revision).toBe(fakeRevision("stay"));
    await vi.advanceTimersByTimeAsync(5000);
    expect(savesSent()).toHaveLength(1);
  });

  it("a save requested during a save writes the newer text afterwards", async () => {
    await openNote("n.md", "v0");
    api.hold("save");
    store.edit("v1");
    await vi.advanceTimersByTimeAsync(650);
    expect(state().saving).toBe(true);
    store.edit("v2");
    const explicit = store.save();
    await vi.advanceTimersByTimeAsync(650);
    expect(savesSent()).toEqual(["v1"]);

    api.release();
    await vi.advanceTimersByTimeAsync(0);
    expect(await explicit).toBe(true);
    // The first reply records the text of the first request, not the draft.
    expect(savesSent()).toEqual(["v1", "v2"]);
    expect(api.files.get("n.md")).toBe("v2");
    expect(state()).toMatchObject({ text: "v2", savedText: "v2", saving: false });
    await vi.advanceTimersByTimeAsync(5000);
    expect(savesSent()).toHaveLength(2);
  });

  it("records the first request's text when typing continues during the save", async () => {
    await openNote("n.md", "v0");
    api.hold("save");
    store.edit("v1");
    await vi.advanceTimersByTimeAsync(650);
    store.edit("v2");
    await vi.advanceTimersByTimeAsync(300);
    api.release();
    await vi.advanceTimersByTimeAsync(0);
    expect(state()).toMatchObject({ text: "v2", savedText: "v1" });
    expect(store.dirty).toBe(true);
    // The next save waits a full delay after the reply, not after the keystroke.
    await vi.advanceTimersByTimeAsync(649);
    expect(savesSent()).toEqual(["v1"]);
    await vi.advanceTimersByTimeAsync(1);
    expect(savesSent()).toEqual(["v1", "v2"]);
    expect(store.dirty).toBe(false);
  });

  it("sends nothing for a clean draft or without a note", async () => {
    expect(await store.save()).toBe(true);
    await openNote("n.md", "same");
    store.edit("same");
    await vi.advanceTimersByTimeAsync(650);
    expect(await store.save()).toBe(true);
    expect(savesSent()).toEqual([]);
  });

  it("a failed save stops autosave until an explicit save retries", async () => {
    await openNote("n.md", "v0");
    api.failNext("save", "This note is read-only.");
    store.edit("v1");
    await vi.advanceTimersByTimeAsync(650);
    expect(state()).toMatchObject({ error: "This note is read-only.", conflict: false, saving: false });

    store.edit("v2");
    await vi.advanceTimersByTimeAsync(5000);
    expect(savesSent()).toEqual(["v1"]);

    api.hold("save");
    const retry = store.save();
    expect(state()).toMatchObject({ error: "", saving: true });
    api.release();
    expect(await retry).toBe(true);
    expect(savesSent()).toEqual(["v1", "v2"]);
    expect(state()).toMatchObject({ savedText: "v2", error: "" });
  });

  it("typing arms the timer again once the error is dismissed", async () => {
    await openNote("n.md", "v0");
    api.failNext("save", "No space left on device (os error 28)");
    store.edit("v1");
    await vi.advanceTimersByTimeAsync(650);
    store.clearError();
    store.edit("v2");
    await vi.advanceTimersByTimeAsync(650);
    expect(savesSent()).toEqual(["v1", "v2"]);
  });
});

describe("conflicts", () => {
  async function enterConflict(): Promise<void> {
    await openNote("n.md", "mine");
    api.files.set("other.md", "other");
    api.writeOutside("n.md", "theirs");
    store.edit("my draft");
    await vi.advanceTimersByTimeAsync(650);
    expect(state()).toMatchObject({ conflict: true, error: CONFLICT_ON_DISK, text: "my draft" });
    api.sent.length = 0;
  }

  it("decides on the failure's code, never on its text", async () => {
    const cases = [
      { code: "conflict", message: "The note moved on.", conflict: true, failure: null },
      { code: "io", message: "CONFLICT: only words", conflict: false, failure: "save" },
      { code: "permission", message: "This note is read-only.", conflict: false, failure: "save" },
    ] as const;
    for (const { code, message, conflict, failure } of cases) {
      store = new DocumentStore(api);
      await openNote("n.md", "mine");
      api.failNext("save", message, code);
      store.edit(`draft ${code}`);
      await vi.advanceTimersByTimeAsync(650);
      expect(state(), code).toMatchObject({ error: message, conflict, failure });
    }
  });

  it("refuses every saving operation without a request and without a new message", async () => {
    await enterConflict();
    const before = state();
    const refused = [
      () => store.save(),
      () => store.close(() => {}),
      () => store.open("other.md"),
      () => store.closeDocument(),
      () => store.switchWorkspace("/home/ada/Notes"),
      () => store.create("New.md"),
    ];
    for (const operation of refused) expect(await operation()).toBe(false);
    store.edit("my draft, longer");
    await vi.advanceTimersByTimeAsync(5000);
    expect(api.sent).toEqual([]);
    expect(state()).toMatchObject({ ...before, text: "my draft, longer" });
    expect(api.files.get("n.md")).toBe("theirs");
  });

  it("a copy keeps the draft in a new file and ends the conflict", async () => {
    await enterConflict();
    expect(await store.create("n (copy).md", true)).toBe(true);
    expect(api.files.get("n (copy).md")).toBe("my draft");
    expect(api.files.get("n.md")).toBe("theirs");
    expect(state()).toMatchObject({ conflict: false, error: "", text: "my draft", savedText: "my draft" });
    expect(state().note?.path).toBe("n (copy).md");
  });

  it("reload shows the disk version and ends the conflict", async () => {
    await enterConflict();
    expect(await store.reload()).toBe(true);
    expect(state()).toMatchObject({ conflict: false, error: "", text: "theirs", savedText: "theirs" });
  });

  it("a copy keeps the note's own line endings", async () => {
    await openNote("w.md", "\uFEFFa\r\nb");
    store.edit("a\nb\nc");
    expect(await store.create("w (copy).md", true)).toBe(true);
    expect(api.files.get("w (copy).md")).toBe("\uFEFFa\r\nb\r\nc");
  });
});

describe("transitions", () => {
  it("refuses a second transition at once and leaves busy to the first", async () => {
    await openNote("n.md", "x");
    api.hold("read");
    const first = store.open("n.md");
    await vi.advanceTimersByTimeAsync(0);
    expect(state().busy).toBe(true);
    expect(await store.closeDocument()).toBe(false);
    expect(state().busy).toBe(true);
    api.release();
    expect(await first).toBe(true);
    expect(state().busy).toBe(false);
  });

  it("opens a note on the read started when it was pressed, only while that read is fresh and its file unchanged", async () => {
    await openNote("a.md", "a");
    api.files.set("b.md", "b");
    const reads = () => api.callsOf("read").length;

    store.readAhead("b.md");
    api.files.set("b.md", "b, changed after the read ahead");
    expect(await store.open("b.md")).toBe(true);
    expect([reads(), state().text]).toEqual([1, "b"]);

    // Too old, forgotten after a change notice, or for another note: opening reads afresh.
    for (const [ahead, path, after] of [
      ["a.md", "a.md", () => vi.advanceTimersByTime(1500)],
      ["b.md", "b.md", () => store.forgetReadAhead()],
      ["a.md", "b.md", () => undefined],
    ] as const) {
      if (state().note?.path === ahead) await store.open(ahead === "a.md" ? "b.md" : "a.md");
      api.sent.length = 0;
      store.readAhead(ahead);
      api.files.set(path, `${path} now`);
      after();
      expect(await store.open(path)).toBe(true);
      expect(state().text).toBe(`${path} now`);
    }
  });

  it("ignores edits while busy", async () => {
    await openNote("n.md", "x");
    api.hold("read");
    const opening = store.open("n.md");
    store.edit("typed while busy");
    expect(state().text).toBe("x");
    api.release();
    await opening;
  });

  it("takes an editor's held-back change before saving, switching notes or comparing with the disk", async () => {
    await openNote("a.md", "a");
    api.files.set("b.md", "b");
    let held: string | null = null;
    const release = store.holdEdits(() => {
      if (held !== null) store.edit(held);
      held = null;
    });

    held = "a2";
    expect(await store.save()).toBe(true);
    expect(api.files.get("a.md")).toBe("a2");

    held = "a3";
    api.writeOutside("a.md", "theirs");
    await store.syncExternal();
    expect(state()).toMatchObject({ text: "a3", conflict: true, error: EXTERNAL_CHANGE_MESSAGE });
    expect(await store.reload()).toBe(true);

    // Typed while the disk is being read: still a draft the disk must not replace.
    api.writeOutside("a.md", "theirs again");
    const comparing = store.syncExternal();
    held = "typed during the read";
    await comparing;
    expect(state()).toMatchObject({ text: "typed during the read", conflict: true });
    expect(await store.reload()).toBe(true);

    held = "a4";
    expect(await store.open("b.md")).toBe(true);
    expect(api.files.get("a.md")).toBe("a4");

    release();
    held = "lost";
    await store.save();
    expect(state().text).toBe("b");
  });

  it("saves the draft before opening another note", async () => {
    await openNote("a.md", "a");
    api.files.set("b.md", "b");
    store.edit("a2");
    expect(await store.open("b.md")).toBe(true);
    expect(api.files.get("a.md")).toBe("a2");
    expect(api.sent.map((c) => c.method)).toEqual(["save", "read"]);
    expect(state()).toMatchObject({ text: "b", savedText: "b" });
  });

  it("reports a failing body and keeps the open note", async () => {
    await openNote("a.md", "a");
    expect(await store.open("missing.md")).toBe(false);
    expect(state().error).toBe("Could not open missing.md: Cannot access missing.md: No such file or directory (os error 2)");
    expect(state().note?.path).toBe("a.md");
    expect(state().busy).toBe(false);
  });

  it("reload waits for the save in flight before reading", async () => {
    await openNote("n.md", "v0");
    api.hold("save");
    store.edit("v1");
    await vi.advanceTimersByTimeAsync(650);
    const reloading = store.reload();
    await vi.advanceTimersByTimeAsync(0);
    expect(api.callsOf("read")).toEqual([]);
    api.release();
    expect(await reloading).toBe(true);
    expect(state()).toMatchObject({ text: "v1", savedText: "v1" });
    expect(state().note?.revision).toBe(fakeRevision("v1"));
  });
});

describe("folders", () => {
  it("choose cancelled keeps folder and note", async () => {
    await openNote("n.md", "x");
    const before = state();
    api.chooseAnswer = null;
    expect(await store.choose()).toBe(true);
    expect(state().folder).toBe(before.folder);
    expect(state().note).toBe(before.note);
  });

  it("choosing a folder closes the open note", async () => {
    await openNote("n.md", "x");
    api.chooseAnswer = { path: "/home/ada/Other", name: "Other" };
    expect(await store.choose()).toBe(true);
    expect(state()).toMatchObject({ folder: { path: "/home/ada/Other" }, note: null, text: "" });
  });

  it("forgetting another folder leaves folder and note; forgetting the active one clears both", async () => {
    api.folders.push({ path: "/home/ada/Other", name: "Other" });
    await openNote("n.md", "x");
    expect(await store.forgetWorkspace("/home/ada/Other")).toBe(true);
    expect(state().folder?.path).toBe(FOLDER);
    expect(state().note?.path).toBe("n.md");
    expect(await store.forgetWorkspace(FOLDER)).toBe(true);
    expect(state()).toMatchObject({ folder: null, note: null });
  });
});

describe("create", () => {
  const cases = [
    { path: "Ideas/First thought.md", content: "# First thought\n\n" },
    { path: "Plans.MARKDOWN", content: "# Plans\n\n" },
    { path: "notes.md.md", content: "# notes.md\n\n" },
  ];
  for (const c of cases) {
    it(`writes a heading for ${c.path}`, async () => {
      await store.restore();
      expect(await store.create(c.path)).toBe(true);
      expect(api.callsOf("create")).toEqual([[FOLDER, c.path, c.content]]);
      expect(state()).toMatchObject({ text: c.content, savedText: c.content, error: "" });
    });
  }

  it("shows a name collision and keeps the old file", async () => {
    await store.restore();
    api.files.set("Ideas.md", "old");
    expect(await store.create("Ideas.md")).toBe(false);
    expect(store.createError).toMatch(/^Cannot create note \(the name may already exist\): /);
    expect(state().error).toBe("");
    expect(api.files.get("Ideas.md")).toBe("old");
  });
});

describe("syncExternal", () => {
  it("does nothing when the disk revision is the open note's", async () => {
    await openNote("n.md", "x");
    store.edit("dirty");
    const before = state();
    await store.syncExternal();
    expect(state()).toBe(before);
  });

  it("reloads silently when the disk differs only by line endings", async () => {
    await openNote("n.md", "a\nb");
    api.writeOutside("n.md", "a\r\nb");
    await store.syncExternal();
    expect(state()).toMatchObject({ text: "a\nb", savedText: "a\nb", conflict: false, error: "" });
    expect(state().note?.revision).toBe(fakeRevision("a\r\nb"));
    store.edit("a\nb\nc");
    expect(store.serialized()).toBe("a\r\nb\r\nc");
  });

  it("takes the disk text when it caught up with a dirty draft", async () => {
    await openNote("n.md", "a");
    store.edit("a+b");
    api.writeOutside("n.md", "a+b");
    await store.syncExternal();
    expect(store.dirty).toBe(false);
    expect(state().conflict).toBe(false);
  });

  it("replaces a clean draft with the disk text", async () => {
    await openNote("n.md", "old");
    api.writeOutside("n.md", "new");
    await store.syncExternal();
    expect(state()).toMatchObject({ text: "new", savedText: "new", conflict: false });
  });

  it("keeps a dirty draft and shows the conflict", async () => {
    await openNote("n.md", "old");
    store.edit("mine");
    api.writeOutside("n.md", "theirs");
    await store.syncExternal();
    expect(state()).toMatchObject({ text: "mine", conflict: true, error: EXTERNAL_CHANGE_MESSAGE });
    await vi.advanceTimersByTimeAsync(5000);
    expect(savesSent()).toEqual([]);
  });

  it("closes a clean note that cannot be read any more, naming it, so nothing traps the user", async () => {
    await openNote("n.md", "x");
    api.files.delete("n.md");
    await store.syncExternal();
    const gone = "Cannot access n.md: No such file or directory (os error 2)";
    expect(state()).toMatchObject({ note: null, conflict: false, failure: null, error: closedNoteMessage("n.md", gone) });
    expect(state().error).toContain("n.md");
    expect(await store.close(() => undefined)).toBe(true);
  });

  it("keeps a dirty draft whose file is gone until it is copied or discarded", async () => {
    await openNote("n.md", "x");
    store.edit("mine");
    api.files.delete("n.md");
    await store.syncExternal();
    const gone = "Cannot access n.md: No such file or directory (os error 2)";
    expect(state()).toMatchObject({ text: "mine", conflict: true, failure: "gone", error: unreadableNoteMessage("n.md", gone) });
    expect(await store.close(() => undefined)).toBe(false);

    expect(await store.discardDraft()).toBe(true);
    expect(state()).toMatchObject({ note: null, text: "", conflict: false, error: "", failure: null });
    expect(savesSent()).toEqual([]);
  });

  it("keeps a failed creation for the dialog, leaving the notice as it was", async () => {
    await openNote("n.md", "x");
    store.edit("mine");
    api.writeOutside("n.md", "theirs");
    await store.syncExternal();
    api.files.set("taken.md", "");
    expect(await store.create("taken.md", true)).toBe(false);
    expect(store.createError).toMatch(/^Cannot create note/);
    expect(state()).toMatchObject({ conflict: true, error: EXTERNAL_CHANGE_MESSAGE, text: "mine" });
  });

  it("drops its read when the note was replaced meanwhile", async () => {
    await openNote("n.md", "old");
    api.hold("read");
    const syncing = store.syncExternal();
    store.edit("mine");
    expect(await store.save()).toBe(true);
    api.writeOutside("n.md", "theirs");
    api.release();
    await syncing;
    // The read came back for a record that the save has replaced.
    expect(state()).toMatchObject({ text: "mine", savedText: "mine", conflict: false, error: "" });
  });

  it("does nothing while a transition runs", async () => {
    await openNote("n.md", "x");
    api.writeOutside("n.md", "y");
    api.hold("read");
    const opening = store.open("n.md");
    await store.syncExternal();
    expect(api.callsOf("read")).toHaveLength(1);
    api.release();
    await opening;
  });
});

describe("snapshots", () => {
  it("replaces the record on every change and tells every listener", async () => {
    const seen: unknown[] = [];
    const unsubscribe = store.subscribe(() => seen.push(store.getSnapshot()));
    const first = state();
    store.clearError();
    expect(state()).not.toBe(first);
    expect(Object.isFrozen(state())).toBe(true);
    expect(seen).toEqual([state()]);
    unsubscribe();
    store.clearError();
    expect(seen).toHaveLength(1);
  });
});
