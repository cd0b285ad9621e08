import { describe, expect, it } from "vitest";
import type { TaskRecord } from "./taskRecord";
import { recordEdit } from "./taskListEdit";
import { folderLine, taskCounts, taskGroups } from "./todoGroups";

let offset = 0;
const task = (path: string, text: string, checked = false): TaskRecord => ({
  path,
  line: 1,
  offset: ++offset,
  text,
  checked,
  revision: "r",
});

const TASKS = [
  task("zeta.md", "Water the ferns"),
  task("Projects/Archive/old.md", "Sort photos", true),
  task("alpha.md", "Call Ada"),
  task("zeta.md", "Buy seeds", true),
  task("zeta.md", "Plan the garden"),
];

const shape = (groups: ReturnType<typeof taskGroups>) => groups.map((g) => [g.path, g.tasks.map((t) => t.text)]);

describe("Todos page lists", () => {
  it("counts over all tasks", () => {
    expect(taskCounts(TASKS)).toEqual({ open: 3, done: 2, all: 5 });
  });

  it.each([
    ["open", "", [["alpha.md", ["Call Ada"]], ["zeta.md", ["Water the ferns", "Plan the garden"]]]],
    ["done", "", [["Projects/Archive/old.md", ["Sort photos"]], ["zeta.md", ["Buy seeds"]]]],
    ["all", "  ZETA ", [["zeta.md", ["Water the ferns", "Buy seeds", "Plan the garden"]]]],
    ["all", "archive", [["Projects/Archive/old.md", ["Sort photos"]]]],
    ["open", "the", [["zeta.md", ["Water the ferns", "Plan the garden"]]]],
    ["done", "call", []],
  ] as const)("filter %s, search %j: groups by note, sorted by path, tasks in order", (filter, query, expected) => {
    expect(shape(taskGroups(TASKS, filter, query))).toEqual(expected);
  });

  it("keeps the path order as notes with tasks come and go between calls", () => {
    const paths = (tasks: TaskRecord[]) => taskGroups(tasks, "all", "").map((group) => group.path);
    expect(paths(TASKS)).toEqual(["alpha.md", "Projects/Archive/old.md", "zeta.md"]);
    const more = [...TASKS, task("beta.md", "New"), task("Aardvark.md", "First")];
    expect(paths(more)).toEqual(["Aardvark.md", "alpha.md", "beta.md", "Projects/Archive/old.md", "zeta.md"]);
    expect(paths(more.filter((t) => t.path !== "alpha.md"))).toEqual(["Aardvark.md", "beta.md", "Projects/Archive/old.md", "zeta.md"]);
    expect(paths(TASKS)).toEqual(["alpha.md", "Projects/Archive/old.md", "zeta.md"]);
  });

  it("works out again only a note whose records changed: the others keep their groups", () => {
    const notes = [task("a.md", "A one"), task("a.md", "A two", true), task("b.md", "B one"), task("c.md", "C one")];
    const before = taskGroups(notes, "open", "");
    expect(taskCounts(notes)).toEqual({ open: 3, done: 1, all: 4 });
    // b.md ticked: the scanner gives the note new records, the same length.
    const ticked = [notes[0], notes[1], task("b.md", "B one", true), notes[3]];
    const after = taskGroups(ticked, "open", "");
    expect(shape(after)).toEqual([["a.md", ["A one"]], ["c.md", ["C one"]]]);
    expect(after[0]).toBe(before[0]);
    expect(after[1]).toBe(before[2]);
    expect(taskCounts(ticked)).toEqual({ open: 2, done: 2, all: 4 });
    // Another filter or search works each note out again.
    expect(shape(taskGroups(ticked, "done", ""))).toEqual([["a.md", ["A two"]], ["b.md", ["B one"]]]);
    expect(shape(taskGroups(ticked, "open", "c one"))).toEqual([["c.md", ["C one"]]]);
    // A note that gained a task at its end is a longer run, though it starts with the same record.
    const longer = [...ticked, task("c.md", "C two")];
    expect(shape(taskGroups(longer, "open", ""))).toEqual([["a.md", ["A one"]], ["c.md", ["C one", "C two"]]]);
    expect(taskCounts(longer)).toEqual({ open: 3, done: 2, all: 5 });
  });

  // One note's records replaced where they lay, as a tick, a save, a rename or a delete does.
  const edited = (before: TaskRecord[], path: string, replacement: TaskRecord[]) => {
    const start = before.findIndex((t) => t.path === path);
    const removed = before.filter((t) => t.path === path).length;
    const after = [...before.slice(0, start), ...replacement, ...before.slice(start + removed)];
    recordEdit(after, { before, start, removed, added: replacement.length });
    return after;
  };
  const notes = [
    task("b.md", "B one"),
    task("b.md", "B two", true),
    task("d.md", "D one"),
    task("a.md", "A one", true),
    task("c.md", "C one"),
  ];
  it.each([
    ["a task ticked", () => edited(notes, "d.md", [task("d.md", "D one", true)])],
    ["a task unticked", () => edited(notes, "a.md", [task("a.md", "A one")])],
    ["a task added", () => edited(notes, "c.md", [task("c.md", "C one"), task("c.md", "C two")])],
    ["a note's tasks gone", () => edited(notes, "b.md", [])],
    ["a note renamed, sorting elsewhere", () => edited(notes, "b.md", [task("e.md", "B one"), task("e.md", "B two", true)])],
    ["a note whose tasks the filter keeps gaining one", () => edited(notes, "a.md", [task("a.md", "A one", true), task("a.md", "A two")])],
  ])("patches the groups and counts after %s to what working them out afresh gives", (_, edit) => {
    for (const [filter, query] of [["open", ""], ["done", ""], ["all", ""], ["all", "one"]] as const) {
      taskGroups(notes, filter, query);
      taskCounts(notes);
      const after = edit();
      const patched = taskGroups(after, filter, query);
      // A copy has no edit on record: its groups and counts are worked out from nothing.
      expect(shape(patched)).toEqual(shape(taskGroups([...after], filter, query)));
      expect(taskCounts(after)).toEqual(taskCounts([...after]));
    }
  });

  it.each([
    ["Plan.md", "Workspace"],
    ["Projects/Archive/Plan.md", "Projects/Archive"],
  ])("shows %s in the folder %s", (path, folder) => {
    expect(folderLine(path)).toBe(folder);
  });
});
