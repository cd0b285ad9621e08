import type { Node, NodeType } from "@milkdown/kit/prose/model";
import type { KeptSource, KeptUnit } from "./keptSource";
import { linkDefinitionsOf, renderMeaning } from "./meaningCheck";
import { Alignment, spliceChange, withoutNeedlessEscapes } from "./sourceSplice";

// Writes the editor's document back as Markdown, changing only what the
// person changed. Nodes never change in place, so a top-level block that is
// the very node read from the note is unchanged and is written as the exact
// text it was read from; so is the text between blocks (blank lines, link
// definitions). A changed block is written by carrying the change into its
// source (see sourceSplice), or, for a new block, by the framework's writer
// with only the escapes its meaning needs. Whatever changed is read again
// with its neighbours and must read as the framework's own writing would;
// if it cannot, writing fails and the note goes to the preview untouched.

type Serialize = (doc: Node) => string;

export const UNKEPT_CHANGE = "the change could not be written without altering other Markdown in the note.";

const BLANK = /^\s*$/;
const BLOCK_BREAK = "\n\n";
// A neighbour longer than this is read only near the changed blocks.
const NEIGHBOUR_CONTEXT = 4_000;

export class SourceKeepingWriter {
  /** Per unit, once known: whether the framework writes it back with the same meaning. */
  private readonly faithful = new Map<number, boolean>();
  /** Units before this one have been checked in order. */
  private checkedUpTo = 0;
  /** The framework's writing of each unit as read, and how it lines up with the unit's source. */
  private readonly befores = new Map<number, string>();
  private readonly alignments = new Map<number, Alignment | null>();
  private readonly freshWritings = new WeakMap<Node, string>();
  private definitionsText: string | null = null;

  constructor(
    readonly kept: KeptSource,
    private readonly serialize: Serialize,
    private readonly docType: NodeType,
  ) {}

  // Blocks that the editor would write back with another meaning (marks
  // nested in an order it does not keep, an empty line in a fence, ...) stay
  // exactly as written and are not edited here. Reading a block twice costs
  // too much to do for a whole long note as it opens, so each block is
  // checked when it is first edited, and all of them in the background.

  /** Whether `node` is a block read from the note that is kept as written. */
  keptAsWritten(node: Node): boolean {
    const unit = this.kept.unitOf(node);
    return unit !== undefined && !this.isFaithful(unit);
  }

  /** Checks the next blocks until `deadline` (a `performance.now()` time): the nodes found kept; null once all are checked. */
  checkUntil(deadline: number): Node[] | null {
    const units = this.kept.units;
    if (this.checkedUpTo >= units.length) return null;
    const found: Node[] = [];
    do {
      const index = this.checkedUpTo++;
      if (!this.isFaithful(index)) found.push(...units[index].nodes);
    } while (this.checkedUpTo < units.length && performance.now() < deadline);
    return found;
  }

  /** Every block kept as written, all checked now. */
  unfaithfulNodes(): ReadonlySet<Node> {
    while (this.checkUntil(Number.POSITIVE_INFINITY) !== null);
    const nodes = new Set<Node>();
    this.kept.units.forEach((unit, index) => {
      if (!this.isFaithful(index)) for (const node of unit.nodes) nodes.add(node);
    });
    return nodes;
  }

  private isFaithful(index: number): boolean {
    let faithful = this.faithful.get(index);
    if (faithful === undefined) {
      const source = this.sourceOf(this.kept.units[index]);
      const before = this.before(index);
      const definitions = this.definitions();
      faithful = before === source || renderMeaning(before, definitions) === renderMeaning(source, definitions);
      this.faithful.set(index, faithful);
    }
    return faithful;
  }

  /** The body for `doc`: the source itself while nothing changed. */
  markdown(doc: Node): string {
    const units = this.kept.units;
    const source = this.kept.text;
    const out: string[] = [];
    // The last unit written as it was, and where the stretch of source
    // written unbroken up to it starts.
    let previous = -1;
    let keptFrom = 0;
    let changed: Node[] = [];
    const closeKept = () => {
      if (previous >= 0) out.push(source.slice(keptFrom, units[previous].to));
    };
    for (let index = 0; index < doc.childCount; ) {
      const node = doc.child(index);
      const unit = this.unitAt(doc, index);
      if (unit === undefined || unit <= previous) {
        // A new or changed block; or an unchanged one moved above where it
        // was, which is new there (and is written as it was read).
        changed.push(node);
        index++;
        continue;
      }
      if (changed.length > 0 || unit !== previous + 1) {
        closeKept();
        this.writeRegion(out, previous, unit, changed);
        changed = [];
        keptFrom = units[unit].from;
      }
      previous = unit;
      index += units[unit].nodes.length;
    }
    if (changed.length === 0 && previous === units.length - 1) {
      out.push(source.slice(keptFrom));
    } else {
      closeKept();
      this.writeRegion(out, previous, units.length, changed);
    }
    return out.join("");
  }

  /** The unit whose nodes start at `index` of `nodes`, unchanged. */
  private unitAt(doc: Node, index: number): number | undefined {
    const unit = this.kept.unitStartingWith(doc.child(index));
    if (unit === undefined) return undefined;
    const unitNodes = this.kept.units[unit].nodes;
    for (let offset = 1; offset < unitNodes.length; offset++) {
      if (index + offset >= doc.childCount || doc.child(index + offset) !== unitNodes[offset]) return undefined;
    }
    return unit;
  }

  private sourceOf(unit: KeptUnit): string {
    return this.kept.text.slice(unit.from, unit.to);
  }

  /** The text before unit `index` (after the one before it); past the last unit, the text after it. */
  private gap(index: number): string {
    const units = this.kept.units;
    const from = index === 0 ? 0 : units[index - 1].to;
    const to = index === units.length ? this.kept.text.length : units[index].from;
    return this.kept.text.slice(from, to);
  }

  /**
   * The stretch between unit `after` and unit `before` (both written as they
   * were; -1 and the unit count stand for the body's ends): `changed` in
   * place of the units that were between them.
   */
  private writeRegion(out: string[], after: number, before: number, changed: readonly Node[]): void {
    const replaced = this.kept.units.slice(after + 1, before);
    const gaps: string[] = [];
    for (let index = after + 1; index <= before; index++) gaps.push(this.gap(index));
    const blocks = changed.map((node, index) => {
      const moved = this.movedUnit(node);
      if (moved) return this.sourceOf(moved);
      const old = replaced[index];
      const paired = old !== undefined && old.nodes.length === 1 && old.nodes[0].type === node.type;
      return paired ? this.changedBlock(after + 1 + index, node) : this.freshBlock(node);
    });
    const edges = { atStart: after < 0, atEnd: before >= this.kept.units.length };
    const region = joined(blocks, gaps, edges, false);
    if (this.readsAsWritten(after, before, changed, region)) {
      out.push(region);
      return;
    }
    // Blocks that ran together where the source had no blank line: keep them apart.
    const apart = joined(blocks, gaps, edges, true);
    if (!this.readsAsWritten(after, before, changed, apart)) throw new Error(UNKEPT_CHANGE);
    out.push(apart);
  }

  /**
   * Whether `region`, between its kept neighbours, reads as the framework's
   * writing of `changed` (a block moved unchanged: as its own text).
   */
  private readsAsWritten(after: number, before: number, changed: readonly Node[], region: string): boolean {
    const units = this.kept.units;
    const head = after >= 0 ? this.sourceOf(units[after]).slice(-NEIGHBOUR_CONTEXT) : "";
    const tail = before < units.length ? this.sourceOf(units[before]).slice(0, NEIGHBOUR_CONTEXT) : "";
    const written = changed.map((node) => {
      const moved = this.movedUnit(node);
      return moved ? this.sourceOf(moved) : this.framework([node]);
    });
    const expected = [head, ...written, tail].filter((part) => part !== "");
    const definitions = this.definitions();
    return renderMeaning(head + region + tail, definitions) === renderMeaning(expected.join(BLOCK_BREAK), definitions);
  }

  /** The unit `node` alone was read from, for a block that was moved without a change. */
  private movedUnit(node: Node): KeptUnit | undefined {
    const unit = this.kept.unitStartingWith(node);
    return unit !== undefined && this.kept.units[unit].nodes.length === 1 ? this.kept.units[unit] : undefined;
  }

  /** A block that was read from unit `index` and changed since. */
  private changedBlock(index: number, node: Node): string {
    const source = this.sourceOf(this.kept.units[index]);
    const before = this.before(index);
    let alignment = this.alignments.get(index);
    if (alignment === undefined) {
      alignment = Alignment.of(before, source);
      this.alignments.set(index, alignment);
    }
    if (alignment) {
      const spliced = spliceChange(source, alignment, before, this.framework([node]), this.definitions());
      if (spliced) return withoutNeedlessEscapes(spliced, this.definitions());
    }
    return this.freshBlock(node);
  }

  private freshBlock(node: Node): string {
    const written = this.framework([node]);
    return withoutNeedlessEscapes({ text: written, from: 0, to: written.length }, this.definitions());
  }

  private before(index: number): string {
    let before = this.befores.get(index);
    if (before === undefined) {
      before = this.framework(this.kept.units[index].nodes);
      this.befores.set(index, before);
    }
    return before;
  }

  /** The framework's Markdown for `nodes` as a document of their own, without the final line break. */
  private framework(nodes: readonly Node[]): string {
    const single = nodes.length === 1 ? nodes[0] : null;
    const kept = single ? this.freshWritings.get(single) : undefined;
    if (kept !== undefined) return kept;
    const written = this.serialize(this.docType.create(null, [...nodes])).replace(/\n$/, "");
    if (single) this.freshWritings.set(single, written);
    return written;
  }

  private definitions(): string {
    this.definitionsText ??= linkDefinitionsOf(this.kept.text);
    return this.definitionsText;
  }
}

/**
 * `blocks` with the text between them: the kept gaps in order (hidden text
 * such as link definitions is never dropped), a blank line where a block is
 * new, and with `apart` a blank line wherever a gap has none.
 */
function joined(
  blocks: readonly string[],
  gaps: readonly string[],
  edges: { readonly atStart: boolean; readonly atEnd: boolean },
  apart: boolean,
): string {
  const between = (gap: string, edge: boolean) => (apart && !edge && !/\n[ \t]*\n/.test(gap) ? BLOCK_BREAK : gap);
  const first = gaps[0];
  const last = gaps[gaps.length - 1];
  const hidden = (from: number, to: number, except = -1) =>
    gaps
      .slice(from, to)
      .filter((gap, index) => index + from !== except && !BLANK.test(gap))
      .map((gap) => gap.replace(/^\n*/, BLOCK_BREAK).replace(/\n*$/, ""));
  if (blocks.length === 0) {
    // Blocks removed: one gap stands for all, and the hidden text of the others stays.
    const keptIndex = edges.atEnd && !edges.atStart ? gaps.length - 1 : 0;
    const kept = between(gaps[keptIndex], edges.atStart || edges.atEnd);
    const others = hidden(0, gaps.length, keptIndex);
    if (others.length === 0) return kept;
    return kept.replace(/\n*$/, (end) => others.join("") + (end || BLOCK_BREAK));
  }
  if (gaps.length === 1) {
    // Blocks inserted where there were none: the gap stays on the side of the body's end.
    const lead = edges.atStart ? first : BLOCK_BREAK;
    const trail = edges.atStart && !edges.atEnd ? BLOCK_BREAK : between(first, edges.atEnd);
    return lead + blocks.join(BLOCK_BREAK) + trail;
  }
  const parts: string[] = [between(first, edges.atStart)];
  blocks.forEach((block, index) => {
    if (index > 0) parts.push(between(index < gaps.length - 1 ? gaps[index] : BLOCK_BREAK, false));
    parts.push(block);
  });
  parts.push(...hidden(blocks.length, gaps.length - 1));
  parts.push(between(last, edges.atEnd));
  return parts.join("");
}
