import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { type JsonNode, type ReadHere, readMarkdown, readMarkdownInParts } from "./markdownReader";

// The visual editor's reader: the document it makes (as the preview reads
// the Markdown) and where each top-level block was written.

/** A compact picture of a node: its type, a few attributes, its text or children. */
function shape(node: JsonNode): unknown {
  const attrs = Object.fromEntries(
    Object.entries(node.attrs ?? {}).filter(([key]) => ["level", "checked", "spread", "order", "language", "meta", "alignment", "value", "href"].includes(key)),
  );
  const marks = node.marks?.map((mark) => mark.type);
  const head = [node.type, ...(Object.keys(attrs).length ? [attrs] : []), ...(marks?.length ? [marks] : [])];
  if (node.text !== undefined) return [...head, node.text];
  return node.content ? [...head, node.content.map(shape)] : head;
}

describe("reading a body", () => {
  it.each<[string, string, unknown[]]>([
    [
      "tasks, tight and loose lists",
      "- [ ] open\n- [x] done\n\n1. one\n\n2. two\n",
      [
        ["bullet_list", { spread: false }, [
          ["list_item", { spread: false, checked: false }, [["paragraph", [["text", "open"]]]]],
          ["list_item", { spread: false, checked: true }, [["paragraph", [["text", "done"]]]]],
        ]],
        ["ordered_list", { order: 1, spread: true }, [
          ["list_item", { spread: false, checked: null }, [["paragraph", [["text", "one"]]]]],
          ["list_item", { spread: false, checked: null }, [["paragraph", [["text", "two"]]]]],
        ]],
      ],
    ],
    [
      "a fence's language and the words after it; raw HTML as inert text",
      "```js title=a.js\nlet a;\n```\n\n<div>\n  <b>x</b>\n</div>\n",
      [
        ["code_block", { language: "js", meta: "title=a.js" }, [["text", "let a;"]]],
        ["paragraph", [["html", { value: "<div>\n  <b>x</b>\n</div>" }]]],
      ],
    ],
    [
      "marks, a soft break kept in the text, a hard break, and a reference resolved",
      "A *b* **c** `d` ~~e~~ [f][r]\ng  \nh\n\n[r]: https://example.com/r\n",
      [
        ["paragraph", [
          ["text", "A "], ["text", ["emphasis"], "b"], ["text", " "], ["text", ["strong"], "c"], ["text", " "],
          ["text", ["inlineCode"], "d"], ["text", " "], ["text", ["strike_through"], "e"], ["text", " "],
          ["text", ["link"], "f"], ["text", "\ng"], ["hardbreak"], ["text", "h"],
        ]],
      ],
    ],
    [
      "a table with a short row, filled out as the preview fills it, and its alignment",
      "| a | b |\n|:--|--:|\n| one |\n",
      [
        ["table", [
          ["table_header_row", [
            ["table_header", { alignment: "left" }, [["paragraph", [["text", "a"]]]]],
            ["table_header", { alignment: "right" }, [["paragraph", [["text", "b"]]]]],
          ]],
          ["table_row", [
            ["table_cell", { alignment: "left" }, [["paragraph", [["text", "one"]]]]],
            ["table_cell", { alignment: "right" }, [["paragraph", []]]],
          ]],
        ]],
      ],
    ],
  ])("%s", (_, body, expected) => {
    expect(readMarkdown(body).blocks.map(shape)).toEqual(expected);
  });

  it("places each block from the start of its first line to the end of its last non-blank one; definitions stay between", () => {
    const body = "\n  * indented\n  * list\n\n\n[r]: https://example.com\n\nPara  \n\n";
    const { units } = readMarkdown(body);
    expect(units.map(({ count, from, to }) => [count, body.slice(from, to)])).toEqual([
      [1, "  * indented\n  * list"],
      [1, "Para  "],
    ]);
  });
});

describe("a long note read in two parts", () => {
  const fixtures = join(__dirname, "fixtures");
  const notes = readdirSync(fixtures).map((name) => [name, readFileSync(join(fixtures, name), "utf8")]);
  notes.push([
    "links defined at the end, used before and after any cut, and an upper-case task box",
    "[one][a] and [[Wiki]]\n\n- [X] done\n\n> quote [two][b]\n\n| x |\n|---|\n| [a] |\n\n<div>\nraw\n</div>\n\n[a]: https://a.example\n[b]: https://b.example\n",
  ]);

  notes.push([
    "blocks that the lines after them could still change: setext headings, loose lists, fences, HTML, lazy lines, tables",
    "Title\n===\n\npara\nstill para\n---\n\n- one\n\n  more of one\n\n- two\n\n> quote\nlazy line\n\n<!-- a comment\n\nstill the comment -->\n\n" +
      "| a | b |\n|---|---|\n| 1 | 2 |\nrow without pipes\n\n```\nfence\n\nstill fence\n```\n\n    indented\n\n    code\n\n1. x\n2. y\n\nEnd\n```\nnever closed\n",
  ]);

  it.each(notes)("%s: both parts together are the whole reading, wherever it is cut", (_, text) => {
    const whole = readMarkdown(text);
    const readsWhole = (opening: ReadHere, after: ReadHere) => {
      expect([...opening.blocks, ...after.blocks]).toEqual(whole.blocks);
      expect([...opening.units, ...after.units]).toEqual(whole.units);
    };
    // The opening read from the start of the text alone, from a stretch of every size.
    for (const openingText of [1, 5, 23, 80, 16_384]) {
      for (let cut = 0; cut <= whole.units.length + 1; cut++) {
        const { opening, rest } = readMarkdownInParts(text, { blocks: cut, characters: Infinity }, openingText);
        expect(opening.units.length).toBe(Math.min(cut, whole.units.length));
        readsWhole(opening, rest());
      }
    }
    // Cut by length: no block of the opening but its first starts that far in, and the next one does.
    for (const characters of [1, 40, 200]) {
      const { opening, rest } = readMarkdownInParts(text, { blocks: 1000, characters }, 7);
      const after = rest();
      expect(opening.units.slice(1).every((unit) => unit.from < characters)).toBe(true);
      if (after.units.length > 0) expect(after.units[0].from).toBeGreaterThanOrEqual(characters);
      readsWhole(opening, after);
    }
  });
});
