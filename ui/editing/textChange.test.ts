import { describe, expect, it } from "vitest";
import { WordCounter, wordCount } from "./draftCounts";
import { changedRange } from "./textChange";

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
