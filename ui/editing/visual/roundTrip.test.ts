// @vitest-environment jsdom
import { editorViewCtx, schemaCtx, serializerCtx, type Editor } from "@milkdown/kit/core";
import type { Node } from "@milkdown/kit/prose/model";
import { TextSelection } from "@milkdown/kit/prose/state";
import { afterEach, describe, expect, it } from "vitest";
import { BlockSerializer } from "./blockSerializer";
import { changesMeaning } from "./meaningCheck";
import { buildEditor } from "./visualSession";

// Real-world notes opened, edited once and written back: apart from the edit
// they must read the same. Each fixture starts with the paragraph "Notes.",
// which is where the edit goes. Notes whose Markdown cannot come back
// unchanged in meaning are refused by the editor ("refused-" fixtures).

Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();

const fixtures = Object.entries(
  import.meta.glob<string>("./fixtures/*.md", { query: "?raw", import: "default", eager: true }),
).map(([path, text]) => [path.slice("./fixtures/".length), text] as const);

const editors: Editor[] = [];

async function open(body: string) {
  const root = document.createElement("div");
  document.body.append(root);
  const editor = buildEditor({ root, body, editable: () => true, onUpdate: () => undefined });
  await editor.create();
  editors.push(editor);
  const { ctx } = editor;
  const whole = ctx.get(serializerCtx);
  const blocks = new BlockSerializer(whole, ctx.get(schemaCtx).topNodeType);
  return { view: ctx.get(editorViewCtx), whole, blocks };
}

// Where typing at the end of each textblock would go, last first so that positions stay valid.
function textblockEnds(doc: Node): number[] {
  const ends: number[] = [];
  doc.descendants((node, pos) => {
    if (node.isTextblock) ends.push(pos + node.nodeSize - 1);
  });
  return ends.reverse();
}

afterEach(async () => {
  for (const editor of editors.splice(0)) await editor.destroy();
  document.body.replaceChildren();
});

describe("fixture notes", () => {
  it("are all there", () => {
    expect(fixtures.map(([name]) => name).sort()).toEqual([
      "code.md",
      "html.md",
      "meeting-notes.md",
      "quotes-and-lists.md",
      "refused-code-first-item.md",
      "refused-single-tilde-strike.md",
      "tables.md",
    ]);
  });

  it.each(fixtures)("%s: the editor refuses it exactly when writing it back would change its meaning", async (name, body) => {
    const { whole, view } = await open(body);
    expect(changesMeaning(body, whole(view.state.doc))).toBe(name.startsWith("refused-"));
  });

  it.each(fixtures.filter(([name]) => !name.startsWith("refused-")))(
    "%s: edited once, it reads as before apart from the edit",
    async (_, body) => {
      const { view, whole } = await open(body);
      const end = "Notes.".length + 1;
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, end)).insertText(" Edited"));
      const written = whole(view.state.doc);
      expect(written.startsWith("Notes. Edited\n")).toBe(true);
      expect(changesMeaning(body.replace("Notes.", "Notes. Edited"), written)).toBe(false);
    },
  );

  it.each(fixtures)("%s: block by block, the same Markdown as the whole document, after every edit", async (_, body) => {
    const { view, whole, blocks } = await open(body);
    expect(blocks.markdown(view.state.doc)).toBe(whole(view.state.doc));
    for (const at of textblockEnds(view.state.doc)) {
      view.dispatch(view.state.tr.insertText("x", at));
      expect(blocks.markdown(view.state.doc)).toBe(whole(view.state.doc));
    }
  });
});

describe("block by block", () => {
  it("alternates bullets across adjacent lists as the whole document does, also after one of them changes", async () => {
    const { view, whole, blocks } = await open("- a\n\n* b\n\n+ c\n\npara\n\n- d\n");
    expect(blocks.markdown(view.state.doc)).toBe("* a\n\n- b\n\n* c\n\npara\n\n* d\n");
    view.dispatch(view.state.tr.insertText("!", 4));
    expect(blocks.markdown(view.state.doc)).toBe(whole(view.state.doc));
    // Removing the paragraph joins the third and fourth lists into one run.
    const doc = view.state.doc;
    let from = 0;
    doc.forEach((node, offset) => {
      if (node.type.name === "paragraph") from = offset;
    });
    view.dispatch(view.state.tr.delete(from, from + doc.childAfter(from).node!.nodeSize));
    expect(blocks.markdown(view.state.doc)).toBe(whole(view.state.doc));
  });

  it("writes only the blocks an edit replaced", async () => {
    const { view, whole, blocks } = await open("one\n\ntwo\n\nthree\n");
    let calls = 0;
    const counting = new BlockSerializer((doc) => {
      calls++;
      return whole(doc);
    }, view.state.schema.topNodeType);
    counting.markdown(view.state.doc);
    expect(calls).toBe(3);
    view.dispatch(view.state.tr.insertText("!", 1));
    expect(counting.markdown(view.state.doc)).toBe(blocks.markdown(view.state.doc));
    expect(calls).toBe(4);
  });
});
