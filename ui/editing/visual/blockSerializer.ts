import type { Node, NodeType } from "@milkdown/kit/prose/model";

// The framework's serializer turns the whole document into Markdown on every
// change, which costs far more than a keystroke may on a long note. Its output
// for a document is its top-level blocks' outputs joined by one empty line, so
// each block's Markdown is kept with the block (nodes never change in place)
// and only the blocks an edit replaced are written again.
//
// One thing crosses blocks: a list right after another list takes the other
// bullet ("*" then "-") so that the two stay apart. Runs of adjacent lists are
// therefore written together, as one piece.

type Serialize = (doc: Node) => string;

interface Piece {
  readonly nodes: readonly Node[];
  readonly markdown: string;
}

const isList = (node: Node) => node.type.name === "bullet_list" || node.type.name === "ordered_list";

export class BlockSerializer {
  // Keyed by a piece's first node; a piece is reused only if all its nodes are the same.
  private readonly pieces = new WeakMap<Node, Piece>();

  constructor(
    private readonly serialize: Serialize,
    private readonly docType: NodeType,
  ) {}

  /** Exactly what the framework's serializer writes for `doc`. */
  markdown(doc: Node): string {
    const parts: string[] = [];
    let run: Node[] = [];
    for (let index = 0; index < doc.childCount; index++) {
      const node = doc.child(index);
      if (run.length > 0 && !(isList(node) && isList(run[run.length - 1]))) {
        const part = this.piece(run);
        if (part === null) return this.serialize(doc);
        parts.push(part);
        run = [];
      }
      run.push(node);
    }
    const last = this.piece(run);
    if (last === null) return this.serialize(doc);
    parts.push(last);
    return parts.join("\n\n") + "\n";
  }

  /** The piece's Markdown without its final line break; null when it cannot stand alone. */
  private piece(nodes: Node[]): string | null {
    const kept = this.pieces.get(nodes[0]);
    if (kept && kept.nodes.length === nodes.length && kept.nodes.every((node, i) => node === nodes[i])) {
      return kept.markdown;
    }
    const written = this.serialize(this.docType.create(null, nodes));
    // A piece ends with exactly one line break, added after its last line; any
    // other ending would make the join differ from the whole document's.
    if (!written.endsWith("\n") || written.endsWith("\n\n")) return null;
    const markdown = written.slice(0, -1);
    this.pieces.set(nodes[0], { nodes, markdown });
    return markdown;
  }
}
