// The preview of a note kept through edits: an edit re-parses a window of
// lines around it and splices the window's blocks into the ones kept, where
// parsing a long note whole took seconds.
//
// Why a window can stand for the whole note: at the top level, a block rule
// decides where its block ends from the lines up to the one after it, and
// the parse from a block's start on depends on nothing before it but the
// reference definitions. So a window that starts at a kept block whose first
// two lines the edit left alone starts where the whole note's parse has a
// block too. (Not quite: a definition may look through the lines after it
// for a title it then does not find; those lines form the block right after
// it, and definitions make no block, so the window starts one block earlier
// and takes the definition in.)
// Once the window's parse starts a block at a kept block's first line, the
// whole note's parse does the same (the window held all the lines its rules
// looked at to end the block before) and goes on from there as it did
// before. Definitions apply everywhere, so wherever one may be involved the
// note is parsed whole. Front matter is a block of the note's first lines
// only: a window that starts later never reads one, and one that starts at
// the top but ends before the block's closing line cannot tell.
import { type PreviewEnv, type RenderedBlock, renderTopLevelBlocks } from "./preview";
import { type ChangedLines, NoteText } from "./linePieces";
import type { BlocksPatch, TextPatch } from "./previewProtocol";
import { mayDefineReference } from "./referenceDefinitions";

// A top-level block and its lines `[first, end)` in the current text; the
// lines of the blocks after an edit are moved in place.
interface Block {
  readonly html: string;
  first: number;
  end: number;
}

/** The kept blocks `[from, to)` are replaced by `blocks`; the ones after move by `lineDelta` lines. */
interface Splice {
  readonly from: number;
  readonly to: number;
  readonly blocks: readonly Block[];
  readonly lineDelta: number;
}

// Windows that end out of step with the kept blocks are widened this many
// times (to 1, 2, 4... more blocks) before the rest of the note is parsed.
const WIDENINGS = 5;

export class IncrementalPreview {
  private readonly text = new NoteText();
  private blocks: Block[] = [];
  private env: PreviewEnv = {};
  private linesKnown = true;

  constructor(private readonly render: (text: string, env: PreviewEnv) => RenderedBlock[] = renderTopLevelBlocks) {}

  /** The rendered blocks of the current text, as `renderPreviewBlocks` makes them. */
  get html(): string[] {
    return this.blocks.map((block) => block.html);
  }

  /** Applies `patch` to the text; returns the change to the blocks from the ones before. */
  edit({ from, to, insert }: TextPatch): BlocksPatch {
    if (from === to && insert === "") return { keep: this.blocks.length, keepEnd: 0, blocks: [] };
    const changed = this.text.edit(from, to, insert);
    const splice = this.linesKnown && !mayDefineReference(changed.before) ? this.spliceFor(changed) : null;
    return this.apply(splice ?? this.parsedWhole());
  }

  private spliceFor({ first, lastOld, lastNew }: ChangedLines): Splice | null {
    const blocks = this.blocks;
    const lineDelta = lastNew - lastOld;
    // The block before the last one whose first two lines the edit left alone.
    const from = Math.max(0, this.lastStartingBy(first - 2) - 1);
    const startLine = from > 0 ? blocks[from].first : 0;
    const firstAfter = this.lastStartingBy(lastOld) + 1;
    for (let widening = 0, reach = 0; ; widening++, reach = reach * 2 + 1) {
      const anchor = firstAfter + reach;
      if (anchor >= blocks.length || widening > WIDENINGS) {
        if (startLine === 0) return null;
        const rest = this.parseLines(startLine, this.text.lineCount);
        return rest && { from, to: blocks.length, blocks: rest, lineDelta };
      }
      const syncLine = blocks[anchor].first + lineDelta;
      const endLine = blocks[anchor].end + lineDelta;
      const window = this.parseLines(startLine, endLine);
      if (!window) return null;
      if (endLine === this.text.lineCount) return { from, to: blocks.length, blocks: window, lineDelta };
      const synced = window.findIndex((block) => block.first === syncLine);
      if (synced >= 0) return { from, to: anchor, blocks: window.slice(0, synced), lineDelta };
    }
  }

  // The blocks of lines `[first, end)` parsed on their own, with the note's
  // definitions; null when the lines may hold a definition themselves.
  private parseLines(first: number, end: number): Block[] | null {
    const text = this.text.slice(this.text.lineStart(first), this.text.lineStart(end));
    if (mayDefineReference(text)) return null;
    const env: PreviewEnv = { references: this.env.references, midNote: first > 0, cutShort: end < this.text.lineCount };
    const rendered = this.render(text, env);
    if (env.uncertain || rendered.some((block) => block.firstLine < 0)) return null;
    return rendered.map(({ html, firstLine, endLine }) => ({ html, first: firstLine + first, end: endLine + first }));
  }

  private parsedWhole(): Splice {
    const env: PreviewEnv = {};
    const rendered = this.render(this.text.toString(), env);
    const blocks = rendered.map(({ html, firstLine, endLine }) => ({ html, first: firstLine, end: endLine }));
    this.env = env;
    this.linesKnown = blocks.every((block) => block.first >= 0);
    return { from: 0, to: this.blocks.length, blocks, lineDelta: 0 };
  }

  private apply({ from, to, blocks: fresh, lineDelta }: Splice): BlocksPatch {
    const old = this.blocks;
    for (let index = to; index < old.length; index++) {
      old[index].first += lineDelta;
      old[index].end += lineDelta;
    }
    this.blocks = old.slice(0, from).concat(fresh, old.slice(to));
    // Blocks parsed again often come out as they were; they need not be sent.
    let head = 0;
    while (head < fresh.length && from + head < to && fresh[head].html === old[from + head].html) head++;
    let tail = 0;
    while (
      tail < fresh.length - head &&
      to - tail > from + head &&
      fresh[fresh.length - 1 - tail].html === old[to - 1 - tail].html
    ) {
      tail++;
    }
    return {
      keep: from + head,
      keepEnd: old.length - to + tail,
      blocks: fresh.slice(head, fresh.length - tail).map((block) => block.html),
    };
  }

  // The last block that starts on or before `line`; -1 when none does.
  private lastStartingBy(line: number): number {
    let low = -1;
    let high = this.blocks.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.blocks[middle].first <= line) low = middle;
      else high = middle - 1;
    }
    return low;
  }
}
