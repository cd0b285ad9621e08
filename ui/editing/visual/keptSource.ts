import type { Node, Schema } from "@milkdown/kit/prose/model";
import { ParserState, type MarkdownNode, type RemarkParser } from "@milkdown/kit/transformer";

// A note's body as the visual editor reads it: the document, and for each
// top-level block the stretch of the body it was read from. The writer gives
// back every block the person did not change as exactly that stretch.

export interface KeptUnit {
  /** The top-level nodes one block of the Markdown became (nearly always one). */
  readonly nodes: readonly Node[];
  /** Where that block was written in the body: [from, to). */
  readonly from: number;
  readonly to: number;
}

export interface KeptSource {
  readonly text: string;
  readonly doc: Node;
  /** In document order; the text between two units (blank lines, link definitions) is kept as it was. */
  readonly units: readonly KeptUnit[];
}

interface Positioned {
  position?: { start?: { offset?: number }; end?: { offset?: number } };
}

/** Reads `text` with the editor's own reader, one top-level block at a time. */
export function readKeptSource(text: string, schema: Schema, remark: RemarkParser): KeptSource {
  const tree = remark.runSync(remark.parse(text), text) as MarkdownNode & { children?: MarkdownNode[] };
  const nodes: Node[] = [];
  const units: KeptUnit[] = [];
  let pending: { nodes: Node[]; from: number; to: number } | null = null;
  for (const child of tree.children ?? []) {
    const state = new ParserState(schema);
    state.openNode(schema.topNodeType);
    state.next(child);
    const made: Node[] = [];
    state.toDoc().forEach((node) => made.push(node));
    nodes.push(...made);
    const { start, end } = (child as Positioned).position ?? {};
    const to = end?.offset;
    // A block indented as a whole starts where its first line does: its other
    // lines carry the same indent, and read alike only with it.
    let from = start?.offset;
    while (from !== undefined && from > 0 && (text[from - 1] === " " || text[from - 1] === "\t")) from--;
    if (from === undefined || to === undefined) {
      // A block the reader made up (no place in the text): it joins the unit
      // before it, so that it is only ever written together with that one.
      if (pending) pending.nodes.push(...made);
      else if (made.length > 0) pending = { nodes: made, from: 0, to: 0 };
      continue;
    }
    if (made.length === 0) continue; // a link definition, read into the links: its text stays between units
    if (pending) units.push(pending);
    pending = { nodes: made, from, to };
  }
  if (pending) units.push(pending);
  return { text, doc: schema.topNodeType.create(null, nodes), units };
}
