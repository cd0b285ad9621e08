import { describe, expect, it } from "vitest";
import { folderCounts, folderOptions, folderRows } from "./folderTree";
import type { Entry } from "../../state/records";
import { entry } from "../../state/testing/listedEntry";

const entries = (...paths: string[]) => paths.map((path) => entry(path));

describe("folder tree", () => {
  it("counts every file in each directory above it", () => {
    const rows = folderRows(entries("a/x.md", "a/b/y.pdf", "top.md"), new Set());
    expect(rows).toEqual([
      { path: "a", name: "a", count: 2, indent: 0, hasChildren: true },
      { path: "a/b", name: "b", count: 1, indent: 12, hasChildren: false },
    ]);
  });

  it("hides rows below a collapsed directory, but not the directory itself", () => {
    const all = entries("a/x.md", "a/b/y.pdf", "a/b/c/z.md", "ab/w.md");
    const paths = (collapsed: string[]) => folderRows(all, new Set(collapsed)).map((row) => row.path);
    expect(paths([])).toEqual(["a", "a/b", "a/b/c", "ab"]);
    expect(paths(["a"])).toEqual(["a", "ab"]);
    expect(paths(["a/b"])).toEqual(["a", "a/b", "ab"]);
    expect(paths(["gone"])).toEqual(["a", "a/b", "a/b/c", "ab"]);
  });

  it.each<[string, (list: Entry[]) => Entry[]]>([
    ["a rename in a folder", (list) => list.map((e, i) => (i === 1 ? entry("a/b/renamed.md") : e))],
    ["a move into another folder", (list) => list.map((e, i) => (i === 0 ? entry("c/x.md") : e))],
    ["a move into an empty folder", (list) => list.map((e, i) => (i === 0 ? entry("empty/x.md") : e))],
    ["a move to the top", (list) => list.map((e, i) => (i === 1 ? entry("y.md") : e))],
    ["a move into a new folder", (list) => list.map((e, i) => (i === 0 ? entry("new/x.md") : e))],
    ["the last file of a folder deleted", (list) => list.filter((_, i) => i !== 3)],
    ["a delete", (list) => list.filter((_, i) => i !== 0)],
    ["a file put back", (list) => [entry("a/b/back.md"), ...list]],
  ])("after %s, counts what counting afresh gives", (_, change) => {
    const folders = ["empty", "a/b"];
    const before = entries("a/x.md", "a/b/y.md", "c/z.md", "d/only.md", "top.md");
    folderCounts(before, folders);
    const after = change(before);
    const counted = [...folderCounts(after, folders)];
    // Other folders in between: nothing is left to patch from.
    folderCounts(entries("elsewhere/q.md"), []);
    expect(counted).toEqual([...folderCounts(after, folders)]);
  });

  it("indents 12 pixels per level, at most five levels", () => {
    const deep = "1/2/3/4/5/6/7/n.md";
    const indents = Object.fromEntries(folderRows([entry(deep)], new Set()).map((row) => [row.path, row.indent]));
    expect(indents["1"]).toBe(0);
    expect(indents["1/2/3/4/5"]).toBe(48);
    expect(indents["1/2/3/4/5/6"]).toBe(60);
    expect(indents["1/2/3/4/5/6/7"]).toBe(60);
  });

  it("offers every directory once, in locale order", () => {
    expect(folderOptions(entries("b/c/x.md", "a/y.md", "B/z.md", "b/w.md", "root.md"))).toEqual(
      ["a", "b", "B", "b/c"].sort(new Intl.Collator().compare),
    );
  });
});
