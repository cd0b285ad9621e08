import { describe, expect, it } from "vitest";
import { IncrementalPreview } from "./incrementalPreview";
import { renderPreviewBlocks, renderTopLevelBlocks } from "./preview";
import { applyBlocksPatch, type TextPatch } from "./previewProtocol";

// The benchmarks' note generator and seeded random numbers, typed here as the test uses them.
type NoteMaker = { markdownNote(bytes: number, seed: number): string; lcg(seed: number): () => number };
const notesModule = new URL("../../../bench/harness/notes.mjs", import.meta.url).href;
const { markdownNote, lcg } = (await import(/* @vite-ignore */ notesModule)) as NoteMaker;

const filler = (count: number) => Array.from({ length: count }, (_, i) => `Filler paragraph ${i}.`).join("\n\n");

const FIXTURES: Record<string, string> = {
  crlf: "# Title\r\n\r\nPara one\r\nlazy line\r\n> quote\r\ncontinued\r\n\r\n```\r\ncode\r\n```\r\n\r\n- a\r\n- b\r\n",
  "lone cr": "a\rb\r\r- x\r- y\r\rTitle\r===\r\r    code\r",
  "no final newline": "para one\n\n- a\n  - b\n    - c\n\n| a | b |\n|---|---|\n| 1 | 2 |",
  "setext, lazy, indented": "Title\n===\n\nSub\n---\n\n> q\nlazy\n\n    code\n\n    more\n\npara\n    not code\n\n***\n",
  "html as text": "<div>\nblock\n</div>\n\n<!-- comment\n\nstill -->\n\n<b>x</b> and <br>\n",
  references:
    'Use [a][r] and [r].\n\n[r]: https://x.test "T"\n\n- [ ] task [link][r]\n- [x] done\n\n[b]:\n  /multi\n\n[t]: /t\n\'open title\nmore\n',
  fences: "~~~\nopen\n\n```js\nx\n```\n\ntext\n\n````\n```\n````\n",
  nested: "1. one\n2. two\n   > quoted\n   > - deep\n\n   para in item\n3) other\n\n- x\n\n\n- y\n-\n  z\n",
};

// Pieces the edits insert: each can join, split or start a block of some kind.
const PIECES = ["x", "\n", "\n\n", "```", "[x]: /u", "[x]", "[", "===", "---", "- ", "1. ", "> ", "    ", "|", "|---|", "# ", "\r\n", "\r", "~~~", "*", "'", "\t"];

// A seeded edit: pieces inserted, characters or whole lines removed, often at a line's start.
function randomEdit(text: string, next: () => number): TextPatch {
  let from = Math.floor(next() * (text.length + 1));
  if (next() < 0.5) {
    const lineStart = Math.max(text.lastIndexOf("\n", from - 1), text.lastIndexOf("\r", from - 1)) + 1;
    from = lineStart;
  }
  const kind = next();
  if (kind < 0.55) return { from, to: from, insert: PIECES[Math.floor(next() * PIECES.length)] };
  if (kind < 0.85) return { from, to: Math.min(text.length, from + 1 + Math.floor(next() * 6)), insert: "" };
  const lineEnd = text.indexOf("\n", from);
  return { from, to: lineEnd < 0 ? text.length : lineEnd + 1, insert: next() < 0.5 ? "" : "changed line\n" };
}

function applyPatch(text: string, { from, to, insert }: TextPatch): string {
  return text.slice(0, from) + insert + text.slice(to);
}

// Runs `edits` edits on `note`, checking after each that the kept blocks and
// the blocks rebuilt from the replies are those of a full rendering.
function checkEdits(note: string, edits: number, seed: number): void {
  const preview = new IncrementalPreview();
  let text = "";
  let shown: string[] = [];
  const next = lcg(seed);
  for (let step = 0; step <= edits; step++) {
    const patch = step === 0 ? { from: 0, to: 0, insert: note } : randomEdit(text, next);
    text = applyPatch(text, patch);
    shown = applyBlocksPatch(shown, preview.edit(patch));
    const expected = renderPreviewBlocks(text);
    expect(preview.html, `edit ${step} ${JSON.stringify(patch)} of ${JSON.stringify(text)}`).toEqual(expected);
    expect(shown, `reply to edit ${step}`).toEqual(expected);
  }
}

describe("IncrementalPreview", () => {
  it.each(Object.entries(FIXTURES))("renders %s as a full parse would after every edit", (_, note) => {
    const text = `${filler(8)}\n\n${note}\n${filler(24)}\n\n${note}\n\n${filler(8)}\n`;
    for (const seed of [1, 2, 3, 4]) checkEdits(text, 80, seed);
  });

  it("renders a long generated note as a full parse would after every edit", () => {
    const note = markdownNote(12_000, 7);
    for (const seed of [11, 12, 13]) checkEdits(note, 100, seed);
  });

  // Edits whose effect reaches past the lines they touch: `at` is where the
  // edit starts (a piece of the note, and how far into it), and `effect`
  // holds after the edit and not before.
  it.each([
    {
      name: "a definition added far below its use",
      note: `Use [here][r].\n\n${filler(40)}\n\nEnd.\n`,
      at: ["End.", 4],
      remove: 0,
      insert: "\n\n[r]: /target",
      effect: (html: string) => html.includes('data-link-path="/target"'),
    },
    {
      name: "a definition taken away far below its use",
      note: `Use [here][r].\n\n${filler(40)}\n\n[r]: /target\n`,
      at: ["[r]:", 0],
      remove: 13,
      insert: "",
      effect: (html: string) => html.includes("[here][r]"),
    },
    {
      name: "a label opened above lines it runs on through, past an escaped bracket",
      note: `${filler(20)}\n\n# h\nbaz\n===\nqux\n===\n]: /u\n\nUse [\\]h baz === qux ===].\n`,
      at: ["# h", 0],
      remove: 2,
      insert: "[\\]",
      effect: (html: string) => html.includes('data-link-path="/u"'),
    },
    {
      name: "a title closed lines below its definition",
      note: `${filler(5)}\n\n[a]: /url\n'title start\nmore text\nlast line\n\nUse [a].\n\n${filler(5)}\n`,
      at: ["last line", 9],
      remove: 0,
      insert: "'",
      effect: (html: string) => !html.includes("title start"),
    },
    {
      name: "a list item that loses its marker's space, below a paragraph",
      note: `${filler(5)}\n\npara\n- item\n\n${filler(5)}\n`,
      at: ["- item", 1],
      remove: 1,
      insert: "",
      effect: (html: string) => html.includes("<p>para\n-item</p>"),
    },
    {
      name: "a table under a paragraph whose delimiter row is broken",
      note: `${filler(5)}\n\npara\na | b\n--|--\n\n${filler(5)}\n`,
      at: ["--|--", 2],
      remove: 1,
      insert: "x",
      effect: (html: string) => html.includes("<p>para\na | b\n--x--</p>"),
    },
    {
      name: "a fence opened that runs to the end",
      note: `${filler(20)}\n\nMiddle.\n\n${filler(20)}\n`,
      at: ["Middle.", 0],
      remove: 0,
      insert: "```\n",
      effect: (html: string) => html.includes("Filler paragraph 19.\n</code>"),
    },
  ] as const)("renders $name as a full parse would", ({ note, at: [piece, offset], remove, insert, effect }) => {
    const preview = new IncrementalPreview();
    preview.edit({ from: 0, to: 0, insert: note });
    expect(effect(preview.html.join(""))).toBe(false);
    const from = note.indexOf(piece) + offset;
    preview.edit({ from, to: from + remove, insert });
    expect(preview.html).toEqual(renderPreviewBlocks(applyPatch(note, { from, to: from + remove, insert })));
    expect(effect(preview.html.join(""))).toBe(true);
  });

  it("parses only a few lines around a small edit in a long note, and sends only the blocks it changed", () => {
    const parsed: number[] = [];
    const preview = new IncrementalPreview((text, env) => {
      parsed.push(text.length);
      return renderTopLevelBlocks(text, env);
    });
    const note = markdownNote(200_000, 3);
    preview.edit({ from: 0, to: 0, insert: note });
    const middle = note.indexOf(" ", note.length >> 1);
    const reply = preview.edit({ from: middle, to: middle, insert: "x" });
    expect(parsed[1]).toBeLessThan(2_000);
    expect(reply.blocks).toHaveLength(1);
    expect(reply.blocks[0]).toContain("x");
  });
});
