import { beforeEach, describe, expect, it } from "vitest";
import { FakeNotesApi } from "../state/testing/fakeNotesApi";
import { TaskScanner } from "./taskScanner";
import { entry } from "../state/testing/listedEntry";
import { movedChange, removedChange, type FileChange } from "../state/listingChanges";

const FOLDER = "/home/ada/Notes";

let api: FakeNotesApi;
let scanner: TaskScanner;

function folderOf(files: Record<string, string>, modified: Record<string, number> = {}): void {
  api.files.clear();
  for (const [path, content] of Object.entries(files)) api.files.set(path, content);
  api.listing = { entries: Object.keys(files).map((path) => entry(path, modified[path])), warnings: [] };
}

const readPaths = () => api.callsOf("readMany").flatMap(([, paths]) => paths as string[]);
const texts = (result: { tasks: readonly { path: string; text: string }[] }) =>
  result.tasks.map((task) => `${task.path}: ${task.text}`);

beforeEach(() => {
  api = new FakeNotesApi();
  scanner = new TaskScanner(api, 2);
});

describe("TaskScanner", () => {
  it("collects the tasks of every note in listing order, in batches, skipping other files", async () => {
    folderOf({
      "b.md": "- [ ] B one\n- [x] B two",
      "a/c.MARKDOWN": "- [ ] C",
      "scan.pdf": "%PDF",
      "plain.md": "no tasks here",
      "d.md": "- [ ] D",
    });
    const result = await scanner.scan(FOLDER);
    expect(texts(result)).toEqual(["b.md: B one", "b.md: B two", "a/c.MARKDOWN: C", "d.md: D"]);
    expect(result.files).toBe(4);
    expect(api.callsOf("readMany")).toEqual([
      [FOLDER, ["b.md", "a/c.MARKDOWN"]],
      [FOLDER, ["plain.md", "d.md"]],
    ]);
  });

  it("keeps, once a scan's records are copied together, each task's place, state, text and its note's revision", async () => {
    folderOf({
      "b.md": "- [ ] B one\r\n\r\n- [x] B `two`",
      "plain.md": "no tasks here",
      "a/c.md": "\uFEFF---\ntitle: C\n---\n- [X] C",
      "d.md": "- [ ]\n- [ ] D",
      // More texts than are copied at once.
      "e.md": Array.from({ length: 4100 }, (_, i) => `- [ ] E${i}`).join("\n"),
    });
    // Few enough notes for one batch of the default size: no copies are made.
    const asExtracted = await new TaskScanner(api).scan(FOLDER);
    const copied = await scanner.scan(FOLDER);
    expect(copied).toEqual(asExtracted);
    const revisions = new Map(asExtracted.tasks.map((task) => [task.path, task.revision]));
    expect(new Set(revisions.values()).size).toBe(4);
    expect(copied.tasks.at(-1)?.text).toBe("E4099");
    expect(copied.tasks.slice(0, 5).map((task) => [task.path, task.line, task.offset, task.checked, task.text])).toEqual([
      ["b.md", 1, 3, false, "B one"],
      ["b.md", 3, 18, true, "B two"],
      ["a/c.md", 4, 21, true, "C"],
      ["d.md", 1, 3, false, "Untitled task"],
      ["d.md", 2, 9, false, "D"],
    ]);
  });

  it("counts a sync tool's conflict copy's tasks once, as its original's", async () => {
    folderOf({ "Plan.md": "- [ ] ship", "Plan.sync-conflict-20240105-101010-ABCDEFG.md": "- [ ] ship\n- [ ] test" });
    api.listing = {
      entries: api.listing.entries.map((e) =>
        e.path === "Plan.md" ? e : { ...e, conflict_of: "Plan.md", conflict_date: "2024-01-05" },
      ),
      warnings: [],
    };
    const result = await scanner.scan(FOLDER);
    expect(texts(result)).toEqual(["Plan.md: ship"]);
    expect(readPaths()).toEqual(["Plan.md"]);
  });

  it("reads again only notes that are new, have a new modified time, or that a change names", async () => {
    folderOf({ "a.md": "- [ ] A", "b.md": "- [ ] B", "sub/c.md": "- [ ] C", "sub/d.md": "- [ ] D", "e.md": "- [ ] E" });
    await scanner.scan(FOLDER);

    api.sent.length = 0;
    api.files.set("a.md", "- [ ] A changed");
    api.listing = {
      entries: [entry("a.md", 2000), entry("b.md"), entry("sub/c.md"), entry("sub/d.md"), entry("e.md"), entry("f.md")],
      warnings: [],
    };
    api.files.set("f.md", "- [ ] F");
    const result = await scanner.scan(FOLDER, false, ["/home/ada/Notes/sub/", "/home/ada/Notes\\e.md", "/home/ada/Notes/b"]);
    expect(readPaths()).toEqual(["a.md", "sub/c.md", "sub/d.md", "e.md", "f.md"]);
    expect(texts(result)).toEqual(["a.md: A changed", "b.md: B", "sub/c.md: C", "sub/d.md: D", "e.md: E", "f.md: F"]);

    // Forced, or a change of the folder itself or of a directory above it: every note.
    for (const everything of [[], ["/home/ada/Notes/"], ["/home/ada/Elsewhere", "/home/ada"]]) {
      api.sent.length = 0;
      await scanner.scan(FOLDER, everything.length === 0, everything);
      expect(readPaths()).toEqual(["a.md", "b.md", "sub/c.md", "sub/d.md", "e.md", "f.md"]);
    }
  });

  it("after a note is saved, reads only the notes a change names, without listing, and gives what a full scan gives", async () => {
    folderOf({ "b.md": "- [ ] B", "a.md": "- [ ] A", "gone.md": "", "sub/c.md": "- [ ] C", "N.md": "", "n.md": "" });
    api.files.delete("gone.md");
    api.listing = { ...api.listing, warnings: ["Cannot read folder x: Permission denied (os error 13)"] };
    await scanner.scan(FOLDER);

    api.sent.length = 0;
    api.files.set("a.md", "- [x] A done\n- [ ] A two");
    api.files.set("sub/c.md", "no longer a task");
    const quick = await scanner.scan(FOLDER, false, [`${FOLDER}/a.md`, `${FOLDER}/sub/c.md`]);
    expect(api.callsOf("list")).toEqual([]);
    expect(readPaths()).toEqual(["a.md", "sub/c.md"]);
    expect(quick).toEqual(await new TaskScanner(api, 2).scan(FOLDER));

    // A path that is new, a folder, outside, a note that cannot be read, or
    // one whose order among same-named notes the walk decides: the folder is listed.
    api.files.set("new.md", "- [ ] New");
    api.listing = { ...api.listing, entries: [...api.listing.entries, entry("new.md")] };
    for (const changed of ["new.md", "sub", "../Elsewhere/a.md", "gone.md", "n.md"]) {
      api.sent.length = 0;
      await scanner.scan(FOLDER, false, [`${FOLDER}/${changed}`]);
      expect(api.callsOf("list"), changed).toHaveLength(1);
    }
    api.files.delete("b.md");
    api.sent.length = 0;
    const result = await scanner.scan(FOLDER, false, [`${FOLDER}/b.md`]);
    expect(api.callsOf("list")).toHaveLength(1);
    expect(result.warnings).toContain("b.md: Cannot access b.md: No such file or directory (os error 2)");
  });

  it("takes the open note's new text in place of its tasks, as a full scan would list them", async () => {
    folderOf({ "a.md": "- [ ] A", "b.md": "- [ ] B one\n- [x] B two", "c.md": "- [ ] C" });
    const first = await scanner.scan(FOLDER);
    // Each text in turn, from the one before: fewer tasks, none (then back from none), more.
    for (const content of ["- [x] B one", "no tasks", "- [ ] B again", "- [ ] B1\n- [ ] B2\n- [x] B3"]) {
      api.files.set("b.md", content);
      const taken = scanner.fromOpenNote(FOLDER, await api.read(FOLDER, "b.md"));
      const full = await new TaskScanner(api).scan(FOLDER);
      expect(taken === null || taken === "unchanged" ? taken : texts(taken)).toEqual(texts(full));
      if (taken === null || taken === "unchanged") continue;
      expect(taken.tasks.map((task) => task.checked)).toEqual(full.tasks.map((task) => task.checked));
      // The other notes keep their records.
      expect(taken.tasks.find((task) => task.path === "a.md")).toBe(first.tasks[0]);
      expect(taken.tasks.at(-1)).toBe(first.tasks.at(-1));
    }
  });

  it.each<[string, FileChange]>([
    ["renamed", movedChange({ from: "b.md", path: "B renamed.md", entry: entry("B renamed.md") })],
    ["moved into a folder", movedChange({ from: "b.md", path: "a/b.md", entry: entry("a/b.md") })],
    ["renamed beside its lower-case twin", movedChange({ from: "b.md", path: "C.md", entry: entry("C.md") })],
    ["deleted", removedChange("b.md", "file")],
    ["without tasks, deleted", removedChange("empty.md", "file")],
    ["without tasks, renamed", movedChange({ from: "empty.md", path: "still empty.md", entry: entry("still empty.md") })],
    ["renamed to no note", movedChange({ from: "b.md", path: "b.txt", entry: entry("b.txt") })],
  ])("takes one note %s as asking every note where it went would", async (_, change) => {
    const files = { "a.md": "- [ ] A", "b.md": "- [ ] B one\n- [x] B two", "c.md": "- [ ] C", "empty.md": "none" };
    const taken = async (oneFile: boolean) => {
      folderOf(files);
      const fresh = new TaskScanner(api);
      const before = await fresh.scan(FOLDER);
      const result = fresh.takeFileChange(FOLDER, { ...change, oneFile });
      // The others keep their records.
      if (result) expect(result.tasks[0]).toBe(before.tasks[0]);
      // What a scan that names the moved note would read next is the same too.
      return result && { texts: texts(result), files: result.files, warnings: result.warnings, next: await fresh.scan(FOLDER, false, [`${FOLDER}/c.md`]) };
    };
    const one = await taken(true);
    const every = await taken(false);
    expect(one && { ...one, next: texts(one.next) }).toEqual(every && { ...every, next: texts(every.next) });
  });

  it("keeps the records of a note read again with the same bytes, so the list stays the same", async () => {
    folderOf({ "a.md": "- [ ] A", "b.md": "- [ ] B" });
    const first = await scanner.scan(FOLDER);
    api.files.set("b.md", "- [x] B");
    const second = await scanner.scan(FOLDER, true);
    expect(second.tasks[0]).toBe(first.tasks[0]);
    expect(second.tasks[1]).not.toBe(first.tasks[1]);
    expect(second.tasks[1]).toMatchObject({ text: "B", checked: true });
  });

  it("warns about unreadable notes, keeps going, and reads them again next time", async () => {
    folderOf({ "a.md": "- [ ] A", "gone.md": "", "b.md": "- [ ] B" });
    api.files.delete("gone.md");
    api.listing = { ...api.listing, warnings: ["Cannot read folder x: Permission denied (os error 13)"] };
    const result = await scanner.scan(FOLDER);
    expect(texts(result)).toEqual(["a.md: A", "b.md: B"]);
    expect(result.warnings).toEqual([
      "Cannot read folder x: Permission denied (os error 13)",
      "gone.md: Cannot access gone.md: No such file or directory (os error 2)",
    ]);

    api.sent.length = 0;
    api.files.set("gone.md", "- [ ] Back");
    expect(texts(await scanner.scan(FOLDER))).toEqual(["a.md: A", "gone.md: Back", "b.md: B"]);
    expect(readPaths()).toEqual(["gone.md"]);
  });

  it("turns a refused read call into a warning for each of its notes", async () => {
    folderOf({ "a.md": "- [ ] A", "b.md": "- [ ] B" });
    api.failNext("readMany", "Open a notes folder first.");
    const result = await scanner.scan(FOLDER);
    expect(result.tasks).toEqual([]);
    expect(result.warnings).toEqual(["a.md: Open a notes folder first.", "b.md: Open a notes folder first."]);
  });

  it("fails when the listing fails, and an aborted scan keeps the cache it had", async () => {
    folderOf({ "a.md": "- [ ] A", "b.md": "- [ ] B", "c.md": "- [ ] C" });
    await scanner.scan(FOLDER);
    api.failNext("list", "Open a notes folder first.");
    await expect(scanner.scan(FOLDER)).rejects.toMatchObject({ message: "Open a notes folder first." });

    const abort = new AbortController();
    api.hold("readMany");
    const aborted = scanner.scan(FOLDER, true, [], abort.signal);
    await Promise.resolve();
    await new Promise((resume) => setTimeout(resume, 0));
    abort.abort("stop");
    api.release();
    await expect(aborted).rejects.toBe("stop");

    api.sent.length = 0;
    await scanner.scan(FOLDER);
    expect(readPaths()).toEqual([]);
  });
});
