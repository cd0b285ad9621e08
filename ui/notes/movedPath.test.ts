import { describe, expect, it } from "vitest";
import { movedPath, nameStem } from "./movedPath";

describe("movedPath", () => {
  it.each([
    // [path, from, to, expected]
    ["A.md", "A.md", "B.md", "B.md"],
    ["Inbox/A.md", "Inbox", "Archive/Inbox", "Archive/Inbox/A.md"],
    ["Inbox/Deep/A.md", "Inbox", "Old", "Old/Deep/A.md"],
    // A sibling whose name merely starts the same is not inside the folder.
    ["Inbox2/A.md", "Inbox", "Old", "Inbox2/A.md"],
    ["A.md.bak", "A.md", "B.md", "A.md.bak"],
    ["notes.md", "Notes.md", "notes.md", "notes.md"],
  ])("%s after %s → %s is %s", (path, from, to, expected) => {
    expect(movedPath(path, from, to)).toBe(expected);
  });
});

describe("nameStem", () => {
  it.each([
    ["Note A.md", "Note A"],
    ["Folder/Note A (copy).md", "Note A (copy)"],
    ["scan.final.pdf", "scan.final"],
    ["Inbox", "Inbox"],
    [".md", ".md"],
    ["Ideas/", ""],
    ["v1.2/Plan", "Plan"],
  ])("in %s selects %s", (name, selected) => {
    const { start, end } = nameStem(name);
    expect(name.slice(start, end)).toBe(selected);
  });
});
