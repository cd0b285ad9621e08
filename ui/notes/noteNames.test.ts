import { describe, expect, it } from "vitest";
import { documentKind } from "./documentKind";
import { copyName, displayName, withNoteExtension } from "./noteNames";

describe("documentKind", () => {
  const cases = [
    { path: "a.md", kind: "markdown" },
    { path: "Notes/Plan.MarkDown", kind: "markdown" },
    { path: "scan.PDF", kind: "pdf" },
    { path: "img/Diagram.SVG", kind: "image" },
    { path: "photo.Jpeg", kind: "image" },
    { path: "photo.jpg", kind: "image" },
    { path: "icon.png", kind: "image" },
    { path: "notes.txt", kind: null },
    { path: "picture.gif", kind: null },
    { path: "md", kind: null },
    { path: "archive.md.zip", kind: null },
  ] as const;
  for (const c of cases) {
    it(`${c.path} is ${c.kind}`, () => expect(documentKind(c.path)).toBe(c.kind));
  }
});

describe("note names", () => {
  it("displayName drops the folder and a note ending in any case", () => {
    const cases = [
      { path: "Ideas/First thought.md", name: "First thought" },
      { path: "Plans.MARKDOWN", name: "Plans" },
      { path: "a/b/scan.pdf", name: "scan.pdf" },
      { path: "notes.md.md", name: "notes.md" },
      { path: "readme", name: "readme" },
    ];
    for (const c of cases) expect(displayName(c.path), c.path).toBe(c.name);
  });

  it("withNoteExtension appends .md unless a note ending is there", () => {
    const cases = [
      { name: "Ideas/Plan", path: "Ideas/Plan.md" },
      { name: "Plan.MD", path: "Plan.MD" },
      { name: "Plan.markdown", path: "Plan.markdown" },
      { name: "Plan.txt", path: "Plan.txt.md" },
    ];
    for (const c of cases) expect(withNoteExtension(c.name), c.name).toBe(c.path);
  });

  it("copyName proposes a copy beside the note", () => {
    expect(copyName("Notes/Idea.markdown")).toBe("Notes/Idea (copy).md");
    expect(copyName("Idea.MD")).toBe("Idea (copy).md");
    expect(copyName(null)).toBe("Untitled.md");
  });
});
