import { describe, expect, it } from "vitest";
import { NoteText } from "./linePieces";

// Line starts counted plainly, for comparison.
function lineStarts(text: string): number[] {
  const starts = [0];
  for (let at = 0; at < text.length; at++) {
    if (text[at] === "\n" || (text[at] === "\r" && text[at + 1] !== "\n")) starts.push(at + 1);
  }
  return starts;
}

const startsOf = (text: NoteText) => Array.from({ length: text.lineCount }, (_, line) => text.lineStart(line));

// Edits `note` (holding `before`) and checks it against a fresh count of the result; returns the result.
function checkEdit(note: NoteText, before: string, from: number, to: number, insert: string): string {
  const text = before.slice(0, from) + insert + before.slice(to);
  const changed = note.edit(from, to, insert);
  const context = JSON.stringify({ from, to, insert: insert.slice(0, 10), near: before.slice(from - 3, to + 3) });
  const starts = lineStarts(text);
  expect(startsOf(note), context).toEqual(starts);
  expect(note.toString()).toBe(text);
  expect(note.lineAt(from), context).toBe(starts.filter((start) => start <= from).length - 1);
  // Outside the reported lines the text is as it was, and so are the lines after them.
  const oldStarts = lineStarts(before);
  const shift = text.length - before.length;
  expect(changed.before, context).toBe(before.slice(oldStarts[changed.first], oldStarts[changed.lastOld + 1] ?? before.length));
  expect(text.slice(0, starts[changed.first]), context).toBe(before.slice(0, oldStarts[changed.first]));
  expect(starts.slice(changed.lastNew + 1), context).toEqual(oldStarts.slice(changed.lastOld + 1).map((start) => start + shift));
  return text;
}

// A line long enough to end a piece of the text.
const LONG = "x".repeat(20_000);

describe("NoteText", () => {
  it.each(["", "a", "a\n", "a\r\nb\rc\n\nd", "\r\r\n\n"])("finds the lines of %j", (text) => {
    expect(startsOf(new NoteText(text))).toEqual(lineStarts(text));
  });

  it.each([
    ["a \\n inserted after a lone \\r", "a\rb", 2, 2, "\n"],
    ["the \\r of a \\r\\n removed", "a\r\nb", 1, 2, ""],
    ["the \\n of a \\r\\n removed", "a\r\nb", 2, 3, ""],
    ["a \\r inserted before a \\n", "a\nb", 1, 1, "\r"],
    ["a \\n inserted after a \\r that ends a piece", `${LONG}\rnext\n`, LONG.length + 1, LONG.length + 1, "\n"],
    ["the break that ends a piece removed", `${LONG}\nnext\nlast`, LONG.length, LONG.length + 1, ""],
    ["everything removed", `${LONG}\nnext\n`, 0, LONG.length + 6, ""],
  ])("follows %s", (_, text, from, to, insert) => {
    checkEdit(new NoteText(text), text, from, to, insert);
  });

  it("follows seeded edits of a text of many pieces", () => {
    const pieces = ["\n", "\r", "\r\n", "x", "ab\ncd", "\n\r", "", LONG];
    let state = 5;
    const next = () => (state = (Math.imul(state, 1664525) + 1013904223) >>> 0) / 2 ** 32;
    let text = Array.from({ length: 4000 }, (_, i) => `line ${i}${i % 3 ? "\n" : "\r\n"}`).join("");
    const note = new NoteText(text);
    for (let step = 0; step < 150; step++) {
      const from = Math.floor(next() * (text.length + 1));
      const to = Math.min(text.length, from + Math.floor(next() * (next() < 0.05 ? 40_000 : 3)));
      text = checkEdit(note, text, from, to, pieces[Math.floor(next() * pieces.length)]);
      const sliceFrom = Math.floor(next() * text.length);
      expect(note.slice(sliceFrom, sliceFrom + 50_000)).toBe(text.slice(sliceFrom, sliceFrom + 50_000));
    }
  });
});
