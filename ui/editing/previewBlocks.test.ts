// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { renderPreview, renderPreviewBlocks } from "./preview";
import { patchBlocks, type ShownBlock } from "./previewPatch";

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

  it("patching the shown blocks replaces only what changed and ends as a full rendering", () => {
    const host = document.createElement("article");
    const before = "# A\n\npara one\n\npara two\n\n- list\n";
    let shown: ShownBlock[] = patchBlocks(host, [], renderPreviewBlocks(before));
    expect(host.innerHTML).toBe(renderPreview(before));
    const kept = host.querySelector("h1");

    const after = "# A\n\npara one, edited\n\ninserted\n\npara two\n\n- list\n";
    shown = patchBlocks(host, shown, renderPreviewBlocks(after));
    expect(host.innerHTML).toBe(renderPreview(after));
    expect(host.querySelector("h1")).toBe(kept);

    shown = patchBlocks(host, shown, renderPreviewBlocks(""));
    expect(host.innerHTML).toBe("");
    expect(shown).toEqual([]);
  });
});
