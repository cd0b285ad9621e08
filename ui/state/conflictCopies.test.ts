import { describe, expect, it } from "vitest";
import { conflictCopy, copiesOf, copiesUnderOriginals, notesWithConflicts } from "./conflictCopies";
import type { Entry } from "./records";

const note = (path: string, conflictOf?: string, date?: string): Entry => ({
  path,
  name: path.slice(path.lastIndexOf("/") + 1),
  kind: "markdown",
  modified: 0,
  snippet: null,
  ...(conflictOf ? { conflict_of: conflictOf, conflict_date: date } : {}),
});

const paths = (entries: readonly Entry[]) => entries.map((entry) => entry.path);

describe("conflict copies", () => {
  const cases: { title: string; entries: Entry[]; order: string[] }[] = [
    {
      title: "a copy listed before its original moves right under it",
      entries: [note("b (conflicted copy).md", "b.md"), note("a.md"), note("b.md"), note("c.md")],
      order: ["a.md", "b.md", "b (conflicted copy).md", "c.md"],
    },
    {
      title: "several copies keep their own order under the original",
      entries: [note("x2.md", "x.md"), note("x.md"), note("y.md"), note("x1.md", "x.md")],
      order: ["x.md", "x2.md", "x1.md", "y.md"],
    },
    {
      title: "a copy whose original is not listed (another folder filtered out) stays where it was",
      entries: [note("a.md"), note("sub/copy.md", "top.md"), note("b.md")],
      order: ["a.md", "sub/copy.md", "b.md"],
    },
  ];
  for (const c of cases) it(c.title, () => expect(paths(copiesUnderOriginals(c.entries))).toEqual(c.order));

  it("leaves a list without copies as it is, and counts each conflicted note once", () => {
    const plain = [note("a.md"), note("b.md")];
    expect(copiesUnderOriginals(plain)).toBe(plain);
    const entries = [note("a.md"), note("a1.md", "a.md", "2024-02-01"), note("a2.md", "a.md", "2024-01-01"), note("b.md")];
    expect(notesWithConflicts(entries)).toEqual(["a.md"]);
    expect(paths(copiesOf(entries, "a.md"))).toEqual(["a2.md", "a1.md"]);
    expect(notesWithConflicts(plain)).toEqual([]);
  });

  it.each<[string, (list: Entry[]) => Entry[]]>([
    ["a note renamed", (list) => list.map((e) => (e.path === "b.md" ? note("b renamed.md") : e))],
    ["an original renamed", (list) => list.map((e) => (e.path === "a.md" ? note("a renamed.md") : e))],
    ["a copy renamed", (list) => list.map((e) => (e.path === "a1.md" ? note("a one.md", "a.md", "2024-02-01") : e))],
    ["a copy deleted", (list) => list.filter((e) => e.path !== "a2.md")],
    ["a copy put back", (list) => [note("b1.md", "b.md", "2024-03-01"), ...list]],
  ])("after %s, finds the copies a fresh look finds", (_, change) => {
    const before = [note("a.md"), note("a1.md", "a.md", "2024-02-01"), note("a2.md", "a.md", "2024-01-01"), note("b.md")];
    const found = (entries: Entry[]) => ({
      originals: notesWithConflicts(entries),
      copies: ["a.md", "b.md"].map((path) => paths(copiesOf(entries, path))),
      self: ["a1.md", "a one.md", "b.md", "b1.md"].map((path) => conflictCopy(entries, path)?.conflict_of),
    });
    found(before);
    const after = change(before);
    const patched = found(after);
    // Many other files in between: nothing is left to patch from.
    found(Array.from({ length: 40 }, (_, i) => note(`other ${i}.md`)));
    expect(patched).toEqual(found(after));
  });
});
