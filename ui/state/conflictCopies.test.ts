import { describe, expect, it } from "vitest";
import { copiesOf, copiesUnderOriginals, notesWithConflicts } from "./conflictCopies";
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
});
