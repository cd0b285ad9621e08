// @vitest-environment jsdom
import { TextSelection } from "@milkdown/kit/prose/state";
import { afterEach, describe, expect, it } from "vitest";
import spelling from "./fixtures/spelling-kept.md?raw";
import { renderMeaning } from "./meaningCheck";
import { closeSessions, openSession } from "./testing/openedSessions";
import type { VisualSession } from "./visualSession";

// What the visual editor writes back after one edit: the note as it was,
// byte for byte, apart from the edited block, which keeps its own spelling
// around the edit and gains no escape its meaning does not need.

async function open(body: string): Promise<VisualSession> {
  return (await openSession(body)).session;
}

afterEach(closeSessions);

/** The document position right after the first occurrence of `text`. */
function after(session: VisualSession, text: string): number {
  let found = -1;
  session.view.state.doc.descendants((node, pos) => {
    if (found < 0 && node.isText && node.text!.includes(text)) found = pos + node.text!.indexOf(text) + text.length;
  });
  if (found < 0) throw new Error(`no "${text}" in the note`);
  return found;
}

function type(session: VisualSession, text: string, at: number): void {
  const { view } = session;
  view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at)).insertText(text));
}

/** The lines of `before` that `after` changed, and the lines that took their place. */
function changedLines(before: string, after: string): [string[], string[]] {
  const a = before.split("\n");
  const b = after.split("\n");
  let start = 0;
  while (start < a.length && start < b.length && a[start] === b[start]) start++;
  let end = 0;
  while (end < a.length - start && end < b.length - start && a[a.length - 1 - end] === b[b.length - 1 - end]) end++;
  return [a.slice(start, a.length - end), b.slice(start, b.length - end)];
}

describe("one edit, written back", () => {
  it.each<[string, (session: VisualSession) => void, string[], string[]]>([
    [
      "typed text with a tag, a wiki link and a callout marker gains no escapes",
      (session) => type(session, " Wombat #new [[x]] [!note] 1.", after(session, "#project/alpha.")),
      ["Notes. A paragraph that links to [[Other note]] and [[Other note|shown]], tagged #task and #project/alpha.  "],
      ["Notes. A paragraph that links to [[Other note]] and [[Other note|shown]], tagged #task and #project/alpha. Wombat #new [[x]] [!note] 1.  "],
    ],
    [
      "a padded table keeps its padding, entities and escaped pipes; only the row changes",
      (session) => type(session, "!", after(session, "pipe")),
      ["| pipe      | a &vert; b  |"],
      ["| pipe!     | a &vert; b  |"],
    ],
    [
      "a nested quote keeps its markers",
      (session) => type(session, " Really.", after(session, "A nested quote.")),
      ["> > A nested quote."],
      ["> > A nested quote. Really."],
    ],
    [
      "a setext heading stays setext",
      (session) => type(session, " two", after(session, "Setext heading")),
      ["Setext heading"],
      ["Setext heading two"],
    ],
    [
      "a list keeps its bullets and the other items",
      (session) => type(session, " and paint", after(session, "done task")),
      ["- [x] done task"],
      ["- [x] done task and paint"],
    ],
    [
      "a ticked box changes one character",
      (session) => {
        const { view } = session;
        const $text = view.state.doc.resolve(after(session, "open task"));
        const item = $text.node(-1);
        view.dispatch(view.state.tr.setNodeMarkup($text.before(-1), undefined, { ...item.attrs, checked: true }));
      },
      ["- [ ] open task #task"],
      ["- [x] open task #task"],
    ],
  ])("%s", async (_, edit, removed, added) => {
    const session = await open(spelling);
    edit(session);
    expect(changedLines(spelling, session.serializeBody())).toEqual([removed, added]);
  });

  it("splitting a paragraph makes two, a blank line apart, and leaves the rest", async () => {
    const session = await open(spelling);
    const { view } = session;
    view.dispatch(view.state.tr.split(after(session, "emphasis")));
    const [removed, added] = changedLines(spelling, session.serializeBody());
    expect(removed).toEqual(["Some *emphasis*, _other emphasis_, __strong__ and ~~strike~~."]);
    expect(added).toEqual(["Some *emphasis*", "", ", _other emphasis_, __strong__ and ~~strike~~."]);
  });

  it("removing blocks keeps the link definitions that sat among them", async () => {
    const body = "Intro.\n\nUses [a][x] and [b][y].\n\n[x]: https://example.com/x\n\nMiddle.\n\n[y]: https://example.com/y\n\nLast.\n";
    const session = await open(body);
    const { view } = session;
    const doc = view.state.doc;
    const second = doc.child(0).nodeSize;
    view.dispatch(view.state.tr.delete(second, doc.content.size - doc.lastChild!.nodeSize));
    const written = session.serializeBody();
    expect(written).toContain("[x]: https://example.com/x");
    expect(written).toContain("[y]: https://example.com/y");
    expect(renderMeaning(written)).toBe(renderMeaning("Intro.\n\nLast.\n"));
  });

  it("new blocks take the note's bullet and fence, and sit a blank line after the last block", async () => {
    const session = await open("Text.\n\n- a\n- b\n\n~~~\ncode\n~~~\n");
    const { view } = session;
    const { schema } = view.state;
    const list = schema.nodes.bullet_list.create(null, [
      schema.nodes.list_item.create(null, schema.nodes.paragraph.create(null, schema.text("new #tag"))),
    ]);
    const fence = schema.nodes.code_block.create({ language: "" }, schema.text("more"));
    view.dispatch(view.state.tr.insert(view.state.doc.content.size, [list, fence]));
    expect(session.serializeBody()).toBe("Text.\n\n- a\n- b\n\n~~~\ncode\n~~~\n\n- new #tag\n\n~~~\nmore\n~~~\n");

    // A note replaced from outside is written in its own spellings, not the first one's.
    session.replaceBody("Text.\n\n+ a\n\n```\ncode\n```\n");
    view.dispatch(view.state.tr.insert(view.state.doc.content.size, [list, fence]));
    expect(session.serializeBody()).toBe("Text.\n\n+ a\n\n```\ncode\n```\n\n+ new #tag\n\n```\nmore\n```\n");
  });

  it("blocks that would run together where the note had no blank line are kept apart", async () => {
    const session = await open("Para\n# Heading\nNext para\n");
    const { view } = session;
    const heading = view.state.doc.child(0).nodeSize;
    view.dispatch(view.state.tr.setBlockType(heading + 1, heading + 1, view.state.schema.nodes.paragraph));
    const written = session.serializeBody();
    expect(renderMeaning(written)).toBe(renderMeaning("Para\n\nHeading\n\nNext para\n"));
    expect(written.startsWith("Para\n")).toBe(true);
  });
});

describe("tables as the preview reads them", () => {
  // A long cell going on in the next line: that line is a row of its own
  // whose text is in the first cell, and rows are as wide as the header.
  const continuedRow = "Before.\n\n| A | B |\n|---|---|\n| `..` | `x`\nas the \"index\" |\n| one |\n\nAfter.\n";

  it("an edit in one cell keeps every other cell where it was", async () => {
    const session = await open(continuedRow);
    expect(session.blocksKeptAsWritten().size).toBe(0);
    type(session, "!", after(session, "one"));
    const written = session.serializeBody();
    expect(renderMeaning(written)).toBe(renderMeaning(continuedRow.replace("| one |", "| one! |")));
    expect(changedLines(continuedRow, written)[0]).toEqual(["| one |"]);
  });
});

describe("blocks kept as written", () => {
  // A fence holding one empty line would come back holding none.
  const emptyFence = "Before.\n\n```{note}\n\n```\n\nAfter.\n";

  it("are shown but not edited, and the rest is", async () => {
    const session = await open(emptyFence);
    expect([...session.blocksKeptAsWritten()].map((node) => node.type.name)).toEqual(["code_block"]);
    const before = session.view.state.doc;
    const { view } = session;
    view.dispatch(view.state.tr.insertText("x", before.child(0).nodeSize + 1));
    expect(session.view.state.doc).toBe(before);
    type(session, " Also.", after(session, "After."));
    expect(session.serializeBody()).toBe(emptyFence.replace("After.", "After. Also."));
  });

  it("can be removed whole, leaving the rest as it was", async () => {
    const session = await open(emptyFence);
    const { view } = session;
    const doc = view.state.doc;
    const first = doc.child(0).nodeSize;
    view.dispatch(view.state.tr.delete(first, first + doc.child(1).nodeSize));
    expect(session.serializeBody()).toBe("Before.\n\nAfter.\n");
  });
});

describe("moving blocks", () => {
  it("a block moved unchanged is written as it was, in its new place", async () => {
    const body = "First &amp; *one*.\n\nSecond.\n\nLast.\n";
    const session = await open(body);
    const { view } = session;
    const doc = view.state.doc;
    const first = doc.child(0);
    view.dispatch(view.state.tr.insert(doc.content.size, first).delete(0, first.nodeSize));
    expect(session.serializeBody()).toBe("Second.\n\nLast.\n\nFirst &amp; *one*.\n");
  });
});
