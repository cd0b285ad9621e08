// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { renderPreview, renderPreviewBlocks } from "./preview";
import { CHUNK_BLOCKS, patchBlocks, type ShownPreview } from "./previewPatch";

const notes = [
  "# Title\n\nSome *text* with a [link][ref].\n\n[ref]: https://example.org\n",
  "- one\n- two\n\n  still two\n- three\n\n> quote\n> - nested\n\n```js\ncode\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n",
  "---\ntitle: x\n---\nbody\n\n***\n\n    indented code\n\n1. first\n2. second\n",
  "![pic](x.png) and <b>raw</b>\n\n<div>block</div>\n",
  "",
];

describe("preview blocks", () => {
  it.each(notes.map((note) => [note.slice(0, 24), note]))("join to the whole rendering: %j", (_, note) => {
    expect(renderPreviewBlocks(note).join("")).toBe(renderPreview(note));
  });

  // The preview's own markup, without the groups that hold its blocks.
  const shownHtml = (host: HTMLElement) => [...host.children].map((chunk) => chunk.innerHTML).join("");

  it("patching the shown blocks replaces only what changed and ends as a full rendering", () => {
    const host = document.createElement("article");
    const before = "# A\n\npara one\n\npara two\n\n- list\n";
    let shown: ShownPreview = patchBlocks(host, [], renderPreviewBlocks(before));
    expect(shownHtml(host)).toBe(renderPreview(before));
    const kept = host.querySelector("h1");

    const after = "# A\n\npara one, edited\n\ninserted\n\npara two\n\n- list\n";
    shown = patchBlocks(host, shown, renderPreviewBlocks(after));
    expect(shownHtml(host)).toBe(renderPreview(after));
    expect(host.querySelector("h1")).toBe(kept);

    shown = patchBlocks(host, shown, renderPreviewBlocks(""));
    expect(host.innerHTML).toBe("");
    expect(shown).toEqual([]);
  });

  it("in a long note, remakes only the groups of blocks an edit touches", () => {
    const host = document.createElement("article");
    const paragraphs = Array.from({ length: 10 * CHUNK_BLOCKS }, (_, i) => `Paragraph ${i}.`);
    const text = (list: string[]) => list.join("\n\n") + "\n";
    let shown: ShownPreview = patchBlocks(host, [], renderPreviewBlocks(text(paragraphs)));
    expect(host.children).toHaveLength(10);
    const edits: Array<(list: string[]) => string[]> = [
      (list) => list.map((p, i) => (i === 5 * CHUNK_BLOCKS + 3 ? "Changed." : p)),
      (list) => ["# New start", ...list],
      (list) => [...list.slice(0, CHUNK_BLOCKS - 1), ...list.slice(CHUNK_BLOCKS + 1)],
      (list) => [...list, "The end."],
      (list) => list.slice(0, 3),
    ];
    for (const edit of edits) {
      const groupsBefore = [...host.children];
      paragraphs.splice(0, paragraphs.length, ...edit(paragraphs));
      shown = patchBlocks(host, shown, renderPreviewBlocks(text(paragraphs)));
      expect(shownHtml(host)).toBe(renderPreview(text(paragraphs)));
      const kept = [...host.children].filter((group) => groupsBefore.includes(group));
      expect(kept.length).toBeGreaterThanOrEqual(Math.min(host.children.length, groupsBefore.length) - 2);
    }
  });
});
