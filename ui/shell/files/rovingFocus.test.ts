import { describe, expect, test } from "vitest";
import { rovingMove, tabStopIndex } from "./rovingFocus";

describe("rovingMove", () => {
  test.each([
    ["ArrowDown", 0, 3, 1],
    ["ArrowDown", 2, 3, 2], // the last item stays: no wrapping
    ["ArrowUp", 2, 3, 1],
    ["ArrowUp", 0, 3, 0],
    ["Home", 2, 3, 0],
    ["End", 0, 3, 2],
    ["ArrowDown", 0, 1, 0],
    ["ArrowLeft", 1, 3, null],
    ["Enter", 1, 3, null],
    ["a", 1, 3, null],
    ["ArrowDown", 0, 0, null],
  ])("%s from %i of %i items goes to %s", (key, index, count, expected) => {
    expect(rovingMove(key, index, count)).toBe(expected);
  });
});

describe("tabStopIndex", () => {
  const keys = ["", "a", "a/b", "c"];
  test.each([
    ["the last focused item", "a/b", "c", 2],
    ["the current item when the last focused one is gone", "gone", "c", 3],
    ["the current item when none was focused", null, "a", 1],
    ["the first item when neither is listed", "gone", "also gone", 0],
    ["the first item when nothing is known", null, null, 0],
    ["the empty key as an item of its own", "", "c", 0],
  ] as const)("%s", (_, lastFocused, current, expected) => {
    expect(tabStopIndex(keys, lastFocused, current)).toBe(expected);
  });

  test("an empty list has no tab stop", () => {
    expect(tabStopIndex([], "a", "a")).toBe(-1);
  });
});
