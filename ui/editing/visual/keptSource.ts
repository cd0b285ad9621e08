import type { Node, Schema } from "@milkdown/kit/prose/model";
import type { ReadBody } from "./markdownReader";

// A note's body as the visual editor reads it: the document, and for each
// top-level block the stretch of the body it was read from. The writer gives
// back every block the person did not change as exactly that stretch.

export interface KeptUnit {
  /** The top-level nodes one block of the Markdown became (nearly always one). */
  readonly nodes: readonly Node[];
  /** Where that block was written in the body: [from, to), from the start of its first line. */
  readonly from: number;
  readonly to: number;
}

export interface KeptSource {
  readonly text: string;
  readonly doc: Node;
  /** In document order; the text between two units (blank lines, link definitions) is kept as it was. */
  readonly units: readonly KeptUnit[];
}

/** The editor's document for `text`, from what the reader made of it. */
export function keptSourceOf(text: string, read: ReadBody, schema: Schema): KeptSource {
  const doc = schema.nodeFromJSON(read.doc);
  const units: KeptUnit[] = [];
  let index = 0;
  for (const { count, from, to } of read.units) {
    const nodes: Node[] = [];
    for (let n = 0; n < count; n++) nodes.push(doc.child(index++));
    units.push({ nodes, from, to });
  }
  return { text, doc, units };
}
