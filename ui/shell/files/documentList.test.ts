import { describe, expect, it } from "vitest";
import { listStatus, listTitle } from "./documentListText";
import { recentNotes, visibleEntries } from "../../state/documentOrder";
import { compareText } from "../../notes/textOrder";
import type { Entry } from "../../state/records";
import { entry } from "../../state/testing/listedEntry";

const paths = (list: Entry[]) => list.map((e) => e.path);

describe("visibleEntries", () => {
  const files = [entry("b/Same.md", 5), entry("a/Same.md", 5), entry("a/Older.md", 1), entry("Newest.pdf", 9), entry("ab/x.md", 3)];

  it("sorts by name, then path", () => {
    expect(paths(visibleEntries(files, null, false, "name"))).toEqual(["Newest.pdf", "a/Older.md", "a/Same.md", "b/Same.md", "ab/x.md"]);
  });

  it("sorts newest first, then by name, then path", () => {
    expect(paths(visibleEntries(files, null, false, "recent"))).toEqual(["Newest.pdf", "a/Same.md", "b/Same.md", "ab/x.md", "a/Older.md"]);
  });

  it("keeps the name order as files come and go between listings", () => {
    expect(paths(visibleEntries(files, null, false, "name"))[0]).toBe("Newest.pdf");
    const more = [...files, entry("b/Aardvark.md", 5), entry("zz.md", 5)];
    expect(paths(visibleEntries(more, null, false, "name"))).toEqual([
      "b/Aardvark.md", "Newest.pdf", "a/Older.md", "a/Same.md", "b/Same.md", "ab/x.md", "zz.md",
    ]);
    expect(paths(visibleEntries(more.slice(1), null, false, "recent"))).toEqual([
      "Newest.pdf", "b/Aardvark.md", "a/Same.md", "zz.md", "ab/x.md", "a/Older.md",
    ]);
  });

  it("places renamed files among the others as a fresh sort would, one rename after another", () => {
    let listed = Array.from({ length: 40 }, (_, i) => entry(`f/${String(i * 10).padStart(3, "0")}.md`));
    expect(paths(visibleEntries(listed, null, false, "name"))).toEqual(paths(listed));
    // The first place, the last, between two neighbours, and many times into the same gap.
    const names = ["!first.md", "~last.md", "155.md", ...Array.from({ length: 60 }, (_, i) => `151${"5".repeat(i)}.md`)];
    for (const [i, name] of names.entries()) {
      listed = listed.map((file, at) => (at === i % listed.length ? entry(`f/${name}`) : file));
      const sorted = [...listed].sort((a, b) => compareText(a.name, b.name));
      expect(paths(visibleEntries(listed, null, false, "name")), name).toEqual(paths(sorted));
    }
  });

  it("after a few files changed, the list is what a fresh sort gives, in each order and folder", () => {
    const base = Array.from({ length: 50 }, (_, i) => entry(`${i % 3 ? "d" : "e"}/${String(i).padStart(2, "0")}.md`, (i * 7) % 13));
    const fresh = (list: Entry[], folder: string | null, sort: "recent" | "name") =>
      list
        .filter((e) => folder === null || e.path.startsWith(`${folder}/`))
        .sort((a, b) => (sort === "recent" ? b.modified - a.modified : 0) || compareText(a.name, b.name) || compareText(a.path, b.path));
    const changes: Array<[string, (list: Entry[]) => Entry[]]> = [
      ["a rename", (list) => list.map((e, i) => (i === 4 ? entry("d/zz renamed.md", e.modified) : e))],
      ["a move into the folder", (list) => list.map((e, i) => (i === 9 ? entry("d/moved.md", e.modified) : e))],
      ["a delete", (list) => list.filter((_, i) => i !== 20)],
      ["a save: a newer time", (list) => list.map((e, i) => (i === 30 ? { ...e, modified: 99 } : e))],
      ["a file put back", (list) => [entry("e/back.md", 5), ...list]],
    ];
    for (const folder of [null, "d"]) {
      for (const sort of ["recent", "name"] as const) {
        let list = base;
        visibleEntries(list, folder, false, sort);
        for (const [what, change] of changes) {
          list = change(list);
          expect(paths(visibleEntries(list, folder, false, sort)), `${what}, ${sort}, ${folder}`).toEqual(paths(fresh(list, folder, sort)));
        }
      }
    }
  });

  it("keeps files below the selected folder, sub-folders included", () => {
    const nested = [...files, entry("a/deep/n.md", 7)];
    expect(paths(visibleEntries(nested, "a", false, "name"))).toEqual(["a/deep/n.md", "a/Older.md", "a/Same.md"]);
  });

  it("shows the 50 newest with the recent filter, whatever the sort order", () => {
    const many = Array.from({ length: 80 }, (_, i) => entry(`n${i}.md`, i));
    const shown = visibleEntries(many, null, true, "name");
    expect(shown).toHaveLength(50);
    expect(shown[0].path).toBe("n79.md");
    expect(shown[49].path).toBe("n30.md");
  });

  it("leaves its input unsorted", () => {
    const input = [entry("b.md"), entry("a.md")];
    visibleEntries(input, null, false, "name");
    expect(paths(input)).toEqual(["b.md", "a.md"]);
  });
});

describe("recentNotes", () => {
  it("takes the four newest, equal times in path order", () => {
    const notes = [entry("e.md", 1), entry("b.md", 5), entry("a.md", 5), entry("c.md", 9), entry("d.md", 7)];
    expect(paths(recentNotes(notes))).toEqual(["c.md", "d.md", "a.md", "b.md"]);
  });

  it("takes what a full sort would put first, whatever the list's order and ties", () => {
    // Few distinct times, so most notes tie with another; names that sort differently in text and code-unit order.
    const names = ["b.md", "B.md", "a.md", "é.md", "e.md", "z/a.md", "Z.md", "10.md", "9.md", "ä.md"];
    let seed = 7;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31);
    for (let round = 0; round < 20; round++) {
      const notes = names.map((name) => entry(name, next() % 3));
      for (let i = notes.length - 1; i > 0; i--) {
        const j = next() % (i + 1);
        [notes[i], notes[j]] = [notes[j], notes[i]];
      }
      const sorted = [...notes].sort((a, b) => b.modified - a.modified || compareText(a.path, b.path));
      for (const count of [0, 1, 4, notes.length, notes.length + 2]) {
        expect(paths(recentNotes(notes, count))).toEqual(paths(sorted.slice(0, count)));
      }
    }
  });
});

describe("list heading", () => {
  const cases = [
    { filter: { query: "plan", selectedFolder: "a/b", recentOnly: true }, title: "Search results" },
    { filter: { query: " ", selectedFolder: null, recentOnly: false }, title: "Search results" },
    { filter: { query: "", selectedFolder: "a/b", recentOnly: true }, title: "b" },
    { filter: { query: "", selectedFolder: null, recentOnly: true }, title: "Recently changed" },
    { filter: { query: "", selectedFolder: null, recentOnly: false }, title: "All files" },
  ];
  for (const c of cases) it(c.title, () => expect(listTitle(c.filter)).toBe(c.title));

  it("states the number of files", () => {
    expect(listStatus(false, 12, "")).toBe("12 supported files");
    expect(listStatus(false, 3, "x")).toBe("3 matching supported files");
    expect(listStatus(true, 3, "x")).toBe("Checking your files…");
  });
});
