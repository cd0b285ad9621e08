import { describe, expect, it } from "vitest";
import { WordCounter, wordCount } from "./draftCounts";
import { type ChangedRange, changedRange, followedBy, textEdit } from "./textChange";

const long = "word ".repeat(3000);

describe("changedRange", () => {
  const cases: Array<[string, string, string, ReturnType<typeof changedRange>]> = [
    ["equal texts", "same", "same", null],
    ["insert in the middle", "abcdef", "abcXYdef", { from: 3, toOld: 3, toNew: 5 }],
    ["delete at the end", "abcdef", "abc", { from: 3, toOld: 6, toNew: 3 }],
    ["replace at the start", "xbc", "ybc", { from: 0, toOld: 1, toNew: 1 }],
    ["repeated letters", "aaaa", "aaaaa", { from: 4, toOld: 4, toNew: 5 }],
    ["beyond one chunk", long + "tail", long + "tale", { from: long.length + 2, toOld: long.length + 4, toNew: long.length + 4 }],
    ["a surrogate pair is kept whole", "a\u{1F33F}b", "a\u{1F340}b", { from: 1, toOld: 3, toNew: 3 }],
  ];
  it.each(cases)("%s", (_, a, b, expected) => {
    const range = changedRange(a, b);
    expect(range).toEqual(expected);
    if (range) expect(a.slice(0, range.from) + b.slice(range.from, range.toNew) + a.slice(range.toOld)).toBe(b);
  });
});

const replaced = (text: string, { from, toOld }: ChangedRange, insert: string) => text.slice(0, from) + insert + text.slice(toOld);

describe("edit ranges that are not searched for", () => {
  it("an edit handed on answers for exactly its two texts", () => {
    const before = "abc abc abc";
    const after = "abc abcX abc";
    // Wider than the smallest range, as an editor may report it.
    const range = { from: 2, toOld: 7, toNew: 8 };
    const edit = textEdit(before, after, range);
    expect(changedRange(before, after, edit)).toEqual(range);
    expect(changedRange(before, after)).toEqual({ from: 7, toOld: 7, toNew: 8 });
    expect(changedRange("abc abc abc!", after, edit)).toEqual({ from: 7, toOld: 12, toNew: 12 });
  });

  it("two changes in a row make one range that leads from the first text to the last", () => {
    let seed = 7;
    const random = (n: number) => ((seed = (seed * 48271) % 2147483647) % n);
    for (let round = 0; round < 300; round++) {
      const first = "ab\ncd ".repeat(1 + random(4));
      const edit = (text: string): [string, ChangedRange] => {
        const from = random(text.length + 1);
        const toOld = from + random(text.length - from + 1);
        const insert = "xy\n".slice(0, random(4));
        return [replaced(text, { from, toOld, toNew: 0 }, insert), { from, toOld, toNew: from + insert.length }];
      };
      const [middle, one] = edit(first);
      const [last, two] = edit(middle);
      const both = followedBy(one, two, middle.length);
      expect(replaced(first, both, last.slice(both.from, both.toNew)), JSON.stringify({ first, one, two })).toBe(last);
    }
  });
});

describe("WordCounter", () => {
  it("counts like a full count through a series of edits", () => {
    const counter = new WordCounter();
    const edits = [
      "one two three",
      "one two  three",
      "onetwo three",
      "one two three four\nfive",
      "  one two three four\nfive ",
      "\u3000wide\u3000space",
      "",
      "x",
      long,
      long.slice(0, 2000) + "joined" + long.slice(2001),
    ];
    for (const text of edits) expect(counter.count(text), JSON.stringify(text.slice(0, 40))).toBe(wordCount(text));
  });
});
