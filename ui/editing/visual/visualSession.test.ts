// @vitest-environment jsdom
import { TextSelection } from "@milkdown/kit/prose/state";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { LinkAddress } from "../../notes/linkTargets";
import type { LinkHost, Picture } from "../../state/noteLinks";
import { closeSessions, openSession as openBody } from "./testing/openedSessions";
import type { VisualSession } from "./visualSession";

// The editor itself, on the real framework: what it writes back, how its
// views draw a note, and what the toolbar's own actions do.

/** Selects the first occurrence of `text` in the document. */
function select(session: VisualSession, text: string): void {
  const { state } = session.view;
  let from = -1;
  state.doc.descendants((node, pos) => {
    if (from < 0 && node.isText && node.text!.includes(text)) from = pos + node.text!.indexOf(text);
  });
  session.view.dispatch(state.tr.setSelection(TextSelection.create(state.doc, from, from + text.length)));
}

afterEach(closeSessions);

describe("what the editor writes back", () => {
  it("keeps a code fence's words after the language through an edit elsewhere", async () => {
    const { session } = await openBody("Intro\n\n```js title=\"app.js\" {2}\nlet a = 1;\n```\n\n```\nplain\n```\n");
    session.run({ kind: "heading", level: 2 });
    expect(session.serializeBody()).toBe("## Intro\n\n```js title=\"app.js\" {2}\nlet a = 1;\n```\n\n```\nplain\n```\n");
  });

  it("writes the note's own spelling back, not the framework's, around an edit", async () => {
    const body = "Title\n=====\n\n- a\n- b\n\n1) x\n1) y\n\n---\n\n_em_ __strong__\n";
    const { session } = await openBody(body);
    expect(session.serializeBody()).toBe(body);
    session.view.dispatch(session.view.state.tr.insertText("!", 6));
    expect(session.serializeBody()).toBe(body.replace("Title", "Title!"));
  });

  it("keeps blocks it would write back with another meaning, also in text from outside", async () => {
    const { session } = await openBody("Fine.\n\n```\n\n```\n");
    expect([...session.blocksKeptAsWritten()].map((node) => node.type.name)).toEqual(["code_block"]);
    session.replaceBody("Fine.\n\n```sh\n\n```\n");
    expect([...session.blocksKeptAsWritten()].map((node) => node.type.name)).toEqual(["code_block"]);
    expect(session.serializeBody()).toBe("Fine.\n\n```sh\n\n```\n");
  });
});

describe("links between notes", () => {
  const body = "See [[Plan#Goals|the plan]], ![[chart.png]] and [next](Next%20steps.md#Budget).\n\nAlso [[Archive/Old]] and [web](https://example.org/x).\n";

  function fakeLinks() {
    const followed: LinkAddress[] = [];
    const pictured: string[] = [];
    const host: LinkHost = {
      follow: (address) => void followed.push(address),
      picture: (address): Promise<Picture> => {
        pictured.push(address.target);
        return Promise.resolve(address.target === "chart.png" ? { src: "data:image/png;base64,AAAA" } : { missing: "not found" });
      },
      openInBrowser: () => undefined,
      copyText: () => undefined,
      revealHeadings: () => () => undefined,
    };
    return { host, followed, pictured };
  }

  function modClick(element: Element, ctrlKey: boolean): void {
    element.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, ctrlKey, button: 0 }));
  }

  it("shows wiki links as links and writes them back exactly, in an edited paragraph too", async () => {
    const { session, root } = await openBody(body);
    const shown = [...root.querySelectorAll(".wiki-link")].map((e) => [e.textContent, (e as HTMLElement).title]);
    expect(shown).toEqual([
      ["the plan", "Ctrl+click to open Plan"],
      ["Archive/Old", "Ctrl+click to open Archive/Old"],
    ]);
    expect((root.querySelector("[data-href='Next%20steps.md#Budget']") as HTMLElement).title).toBe(
      "Ctrl+click to open Next steps.md",
    );
    expect(root.textContent).not.toContain("[[");
    session.view.dispatch(session.view.state.tr.insertText("!", 4));
    expect(session.serializeBody()).toBe(body.replace("See", "See!"));
    select(session, "Also");
    session.run({ kind: "bold" });
    expect(session.serializeBody()).toBe(body.replace("See", "See!").replace("Also", "**Also**"));
  });

  it("follows a link on Ctrl+click only, and leaves web links to their menu", async () => {
    const links = fakeLinks();
    const menus: string[] = [];
    const { root } = await openBody(body, () => true, { links: links.host, openLinkMenu: (_, address) => void menus.push(address) });
    const wiki = root.querySelector(".wiki-link")!;
    const relative = root.querySelector("[data-href='Next%20steps.md#Budget']")!;
    const web = root.querySelector("[data-href='https://example.org/x']")!;
    modClick(wiki, false);
    expect(links.followed).toEqual([]);
    modClick(wiki, true);
    modClick(relative, true);
    modClick(web, true);
    expect(links.followed).toEqual([
      { kind: "wiki", target: "Plan", heading: "Goals" },
      { kind: "path", target: "Next steps.md", heading: "Budget" },
    ]);
    web.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
    relative.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
    expect(menus).toEqual(["https://example.org/x"]);
  });

  it("draws the note's own pictures once read, and never asks for remote ones", async () => {
    const links = fakeLinks();
    const { root } = await openBody("![[chart.png]] ![gone](missing.png) ![remote](https://example.org/r.png)\n", () => true, {
      links: links.host,
    });
    await vi.waitFor(() => expect(root.querySelector("img.note-picture")).not.toBeNull());
    const picture = root.querySelector("img.note-picture") as HTMLImageElement;
    expect([picture.getAttribute("src"), picture.alt]).toEqual(["data:image/png;base64,AAAA", "chart.png"]);
    await vi.waitFor(() =>
      expect([...root.querySelectorAll(".image-placeholder")].map((e) => e.textContent)).toEqual([
        "[Image: gone: not found]",
        "[Image: remote]",
      ]),
    );
    expect(links.pictured).toEqual(["chart.png", "missing.png"]);
  });
});

describe("task list toggle", () => {
  it.each([
    ["a paragraph becomes an open task", "Buy milk\n", "* [ ] Buy milk\n"],
    ["a plain item becomes an open task", "- Buy milk\n", "- [ ] Buy milk\n"],
    ["an open task becomes a plain item", "- [ ] Buy milk\n", "- Buy milk\n"],
    ["a done task becomes a plain item", "+ [x] Buy milk\n", "+ Buy milk\n"],
    ["only the item around the cursor changes", "- [x] Buy milk\n- [ ] Call Ana\n", "- Buy milk\n- [ ] Call Ana\n"],
  ])("%s", async (_, body, written) => {
    const { session } = await openBody(body);
    expect(session.run({ kind: "taskList" })).toBe(true);
    expect(session.serializeBody()).toBe(written);
  });
});

describe("link action", () => {
  it("with nothing selected inserts the address itself as linked text", async () => {
    const { session } = await openBody("See\n");
    select(session, "See");
    session.view.dispatch(session.view.state.tr.setSelection(TextSelection.create(session.view.state.doc, 4)));
    session.run({ kind: "link", address: "https://example.org/a" });
    expect(session.serializeBody()).toBe("See<https://example.org/a>\n");
  });

  it("links a selection, and unlinks a selection that holds a link", async () => {
    const { session } = await openBody("Read the guide and [the faq](https://example.org/faq).\n");
    select(session, "guide");
    session.run({ kind: "link", address: "https://example.org/guide" });
    expect(session.serializeBody()).toBe("Read the [guide](https://example.org/guide) and [the faq](https://example.org/faq).\n");
    select(session, "the faq");
    session.run({ kind: "link", address: "https://example.org/other" });
    expect(session.serializeBody()).toBe("Read the [guide](https://example.org/guide) and the faq.\n");
  });
});

describe("how a note is drawn", () => {
  it("shows images as placeholders and links as inert spans, and makes nothing that loads or runs", async () => {
    const { root } = await openBody(
      '![diagram](https://example.org/d.png "D") ![](x.png) [site](https://example.org) <img src="y.png"> <script>x()</script>\n',
    );
    const placeholders = [...root.querySelectorAll(".image-placeholder")].map((e) => [e.textContent, (e as HTMLElement).title]);
    expect(placeholders).toEqual([
      ["[Image: diagram]", "https://example.org/d.png"],
      ["[Image: image]", "x.png"],
    ]);
    const link = root.querySelector(".rich-link") as HTMLElement;
    expect([link.tagName, link.textContent, link.title]).toEqual(["SPAN", "site", "https://example.org"]);
    expect([...root.querySelectorAll('[data-type="html"]')].map((e) => e.textContent)).toEqual([
      '<img src="y.png">',
      "<script>",
      "</script>",
    ]);
    expect(root.querySelectorAll("[src], a, script").length).toBe(0);
  });

  it("leaves spelling unchecked in code and checked in prose", async () => {
    const { root } = await openBody("Some prose with `inlyne` code.\n\n```js\nconst wrold = 1;\n```\n");
    expect([...root.querySelectorAll("[spellcheck='false']")].map((e) => e.textContent)).toEqual(["inlyne", "const wrold = 1;"]);
    expect(root.querySelector("[contenteditable]")?.getAttribute("spellcheck")).toBe("true");
  });

  it("gives the content its role and labels, and makes no element ids from the note", async () => {
    const { root } = await openBody("# root\n\n## Heading\n");
    expect(root.querySelectorAll("[id]:not([id=''])").length).toBe(0);
    const content = root.querySelector(".ProseMirror")!;
    expect(
      ["role", "aria-label", "aria-multiline", "spellcheck"].map((name) => content.getAttribute(name)),
    ).toEqual(["textbox", "Visual editor", "true", "true"]);
  });

  it("marks task items and hides the checkbox of plain items", async () => {
    const { root } = await openBody("- [ ] open\n- [x] done\n- plain\n");
    const items = [...root.querySelectorAll("li")].map((li) => {
      const box = li.querySelector("input")!;
      return [li.dataset.task, li.dataset.listType, box.hidden, box.checked, box.getAttribute("aria-label")];
    });
    expect(items).toEqual([
      ["true", "bullet", false, false, "Complete task"],
      ["true", "bullet", false, true, "Complete task"],
      ["false", "bullet", true, false, "Complete task"],
    ]);
  });

  it("ticks a task from its checkbox, and puts the box back while the editor is read-only", async () => {
    let editable = true;
    const { session, root } = await openBody("- [ ] water\n- [ ] call\n", () => editable);
    const first = () => root.querySelector("li input") as HTMLInputElement;
    first().click();
    expect(session.serializeBody()).toBe("- [x] water\n- [ ] call\n");

    editable = false;
    session.setEditable(() => editable);
    first().click();
    expect(first().checked).toBe(true);
    expect(session.serializeBody()).toBe("- [x] water\n- [ ] call\n");
  });
});

describe("input held while the note takes no edits", () => {
  it("refuses typing, keys, commands and ticks, stays editable, and takes them again once released", async () => {
    let held = true;
    const { session, root } = await openBody("- [ ] water\n\nText\n", () => true, { inputHeld: () => held });
    const { view } = session;
    const typed = new InputEvent("beforeinput", { inputType: "insertText", data: "x", cancelable: true, bubbles: true });
    view.dom.dispatchEvent(typed);
    view.dispatch(view.state.tr.insertText("y", 1));
    session.run({ kind: "undo" });
    const box = () => root.querySelector("li input") as HTMLInputElement;
    box().click();
    expect(typed.defaultPrevented).toBe(true);
    expect(box().checked).toBe(false);
    expect(view.dom.getAttribute("contenteditable")).toBe("true");
    expect(session.serializeBody()).toBe("- [ ] water\n\nText\n");

    held = false;
    box().click();
    view.dispatch(view.state.tr.insertText("y", view.state.doc.content.size - 1));
    expect(session.serializeBody()).toBe("- [x] water\n\nTexty\n");
  });
});

describe("toolbar state", () => {
  it.each([
    ["**bold** *it* ~~gone~~", "old", { bold: true, italic: false, code: false, strike: false, heading: 0, table: false }],
    ["**bold** *it* ~~gone~~", "t", { bold: false, italic: true, code: false, strike: false, heading: 0, table: false }],
    ["**bold** *it* ~~gone~~", "one", { bold: false, italic: false, code: false, strike: true, heading: 0, table: false }],
    ["### A `code` title", "ode", { bold: false, italic: false, code: true, strike: false, heading: 3, table: false }],
    ["| a | b |\n|---|---|\n| one | two |", "two", { bold: false, italic: false, code: false, strike: false, heading: 0, table: true }],
    // A selection that starts where the mark does: the marks of the selected text count, not those before it.
    ["plain **bold**", "bold", { bold: true, italic: false, code: false, strike: false, heading: 0, table: false }],
    ["before `code` after", "code", { bold: false, italic: false, code: true, strike: false, heading: 0, table: false }],
  ])("in %j with %j selected", async (body, at, expected) => {
    const { session } = await openBody(body + "\n");
    select(session, at);
    expect(session.toolbarState()).toEqual(expected);
  });

  it("presses a mark for a selection only when all of its text carries it; a caret takes the marks before it", async () => {
    const { session } = await openBody("plain **bold** plain\n");
    const { view } = session;
    const pressedFor = (from: number, to = from) => {
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, to)));
      return session.toolbarState().bold;
    };
    expect([pressedFor(7, 11), pressedFor(5, 11), pressedFor(7), pressedFor(9), pressedFor(11)]).toEqual([
      true,
      false,
      false,
      true,
      true,
    ]);
  });

  it("follows the marks about to be typed", async () => {
    const { session } = await openBody("plain\n");
    select(session, "plain");
    session.view.dispatch(session.view.state.tr.setSelection(TextSelection.create(session.view.state.doc, 6)));
    session.run({ kind: "bold" });
    expect(session.toolbarState().bold).toBe(true);
  });
});

describe("ordered lists", () => {
  it("number their items again after an item is added or removed, as the labels show", async () => {
    const { session, root } = await openBody("Intro\n\n3. a\n4. b\n");
    const labels = () => [...root.querySelectorAll("li")].map((li) => li.dataset.label);
    expect(labels()).toEqual(["3.", "4."]);
    const { state } = session.view;
    let listEnd = 0;
    state.doc.forEach((node, offset) => {
      if (node.type.name === "ordered_list") listEnd = offset + node.nodeSize - 1;
    });
    const item = state.schema.nodes.list_item.create(null, state.schema.nodes.paragraph.create(null, state.schema.text("c")));
    session.view.dispatch(state.tr.insert(listEnd, item));
    expect(labels()).toEqual(["3.", "4.", "5."]);
    expect(session.serializeBody()).toBe("Intro\n\n3. a\n4. b\n5. c\n");
  });
});

describe("tables", () => {
  it("inserts a header row and two body rows of three cells, and grows only from inside", async () => {
    const { session } = await openBody("Before\n");
    session.run({ kind: "table" });
    expect(session.toolbarState().table).toBe(true);
    session.run({ kind: "addRow" });
    session.run({ kind: "addColumn" });
    const rows = session.serializeBody().split("\n").filter((line) => line.startsWith("|"));
    expect(rows.length).toBe(5); // header, delimiter, three body rows
    expect(rows[0].split("|").length - 2).toBe(4);
  });
});
