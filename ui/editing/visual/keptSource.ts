import { Fragment, type Node, type Schema } from "@milkdown/kit/prose/model";
import { type JsonNode, type ReadBody, type ReadUnit, readMarkdown } from "./markdownReader";

// A note's body as the visual editor reads it: the document, and for each
// top-level block the stretch of the body it was read from. The writer gives
// back every block the person did not change as exactly that stretch.
//
// The document's nodes are made from the reading as they are first asked
// for, a whole block at a time and in order: a long note's editor opens on
// its first blocks, and making the rest then waits for later tasks. A long
// note's reading may itself come in two parts: whatever needs a block not
// read yet reads the note here at once.

export interface KeptUnit {
  /** The top-level nodes one block of the Markdown became (nearly always one). */
  readonly nodes: readonly Node[];
  /** Where that block was written in the body: [from, to), from the start of its first line. */
  readonly from: number;
  readonly to: number;
}

export class KeptSource {
  /** The top-level nodes made so far, in document order. */
  private readonly made: Node[] = [];
  /** Per unit made so far; the others follow as their nodes are made. */
  private readonly madeUnits: KeptUnit[] = [];
  private readonly unitOfFirst = new Map<Node, number>();
  private readonly unitOfEach = new Map<Node, number>();
  private wholeDoc: Node | null = null;
  /** The reading so far, in document order. */
  private readonly readBlocks: (JsonNode | string)[];
  private readonly readUnits: ReadUnit[];
  private restDue: boolean;
  /** Settles once every block is read. */
  readonly allRead: Promise<void>;

  constructor(
    readonly text: string,
    read: ReadBody,
    private readonly schema: Schema,
  ) {
    this.readBlocks = [...read.blocks];
    this.readUnits = [...read.units];
    this.restDue = read.rest !== undefined;
    this.allRead = read.rest ? read.rest.then((rest) => this.takeRest(rest), () => this.readRest()) : Promise.resolve();
  }

  /** Whether the rest of a note read in parts is still to come. */
  get restToCome(): boolean {
    return this.restDue;
  }

  /** How many top-level nodes the reading has so far. */
  get readCount(): number {
    return this.readBlocks.length;
  }

  /** How many top-level nodes the whole document has. */
  get blockCount(): number {
    this.readRest();
    return this.readBlocks.length;
  }

  /** The rest of a note read in parts, read here now if it has not come. */
  readRest(): void {
    if (!this.restDue) return;
    const whole = readMarkdown(this.text);
    this.takeRest({ units: whole.units.slice(this.readUnits.length), blocks: whole.blocks.slice(this.readBlocks.length) });
  }

  private takeRest(rest: ReadBody): void {
    if (!this.restDue) return;
    this.restDue = false;
    this.readBlocks.push(...rest.blocks);
    this.readUnits.push(...rest.units);
  }

  /** Every unit, in document order; the text between two (blank lines, link definitions) is kept as it was. */
  get units(): readonly KeptUnit[] {
    this.makeUpTo(this.blockCount);
    return this.madeUnits;
  }

  /** The whole document. */
  get doc(): Node {
    if (!this.wholeDoc) this.wholeDoc = this.docOf(this.blocks(0, this.blockCount));
    return this.wholeDoc;
  }

  /** A document of the top-level nodes [0, end), of those read so far. */
  opening(end: number): Node {
    const nodes = this.blocks(0, end);
    return !this.restDue && nodes.length === this.readCount ? this.doc : this.docOf(nodes);
  }

  /** The top-level nodes [from, to) of those read so far, made now where they were not yet. */
  blocks(from: number, to: number): readonly Node[] {
    this.makeUpTo(to);
    return this.made.slice(from, Math.min(to, this.made.length));
  }

  /** The unit `node` is one of the nodes of, if it is a node read from the note. */
  unitOf(node: Node): number | undefined {
    return this.unitOfEach.get(node);
  }

  /** The unit whose nodes start with `node`. */
  unitStartingWith(node: Node): number | undefined {
    return this.unitOfFirst.get(node);
  }

  private docOf(nodes: readonly Node[]): Node {
    return this.schema.topNodeType.create(null, Fragment.fromArray([...nodes]));
  }

  /** Makes whole units until at least `count` top-level nodes are made. */
  private makeUpTo(count: number): void {
    const blocks = this.readBlocks;
    while (this.made.length < Math.min(count, blocks.length)) {
      const index = this.madeUnits.length;
      const { count: size, from, to } = this.readUnits[index];
      const nodes: Node[] = [];
      for (let n = 0; n < size; n++) {
        const block = blocks[this.made.length + n];
        nodes.push(this.schema.nodeFromJSON(typeof block === "string" ? (JSON.parse(block) as JsonNode) : block));
      }
      this.made.push(...nodes);
      this.madeUnits.push({ nodes, from, to });
      this.unitOfFirst.set(nodes[0], index);
      for (const node of nodes) this.unitOfEach.set(node, index);
    }
  }
}
