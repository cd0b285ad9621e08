import { describe, expect, it } from "vitest";
import { sideBySide } from "./sideBySide";

// Each row as "left | right", a "*" before a line that differs, "·" for no line.
const shown = (left: string, right: string) =>
  sideBySide(left, right).rows.map(
    ({ left: l, right: r }) =>
      `${l ? `${l.differs ? "*" : ""}${l.number} ${l.text}` : "·"} | ${r ? `${r.differs ? "*" : ""}${r.number} ${r.text}` : "·"}`,
  );

describe("two versions side by side", () => {
  const cases: { title: string; left: string; right: string; rows: string[]; differing: number }[] = [
    { title: "the same text", left: "a\nb\n", right: "a\nb\n", rows: ["1 a | 1 a", "2 b | 2 b"], differing: 0 },
    {
      title: "a changed line faces its new version",
      left: "a\nold\nc\n",
      right: "a\nnew\nc\n",
      rows: ["1 a | 1 a", "*2 old | *2 new", "3 c | 3 c"],
      differing: 1,
    },
    {
      title: "lines only on one side face nothing, and the numbers go on per side",
      left: "a\nc\n",
      right: "a\nb1\nb2\nc\n",
      rows: ["1 a | 1 a", "· | *2 b1", "· | *3 b2", "2 c | 4 c"],
      differing: 2,
    },
    {
      title: "a last line without a line break, and CR LF against LF",
      left: "a\r\nb",
      right: "a\nb\nc",
      rows: ["1 a | 1 a", "*2 b | *2 b", "· | *3 c"],
      differing: 2,
    },
  ];
  for (const c of cases) {
    it(c.title, () => {
      expect(shown(c.left, c.right)).toEqual(c.rows);
      expect(sideBySide(c.left, c.right).differing).toBe(c.differing);
    });
  }
});
