// A long note's text kept through edits, in pieces of whole lines that
// each know where their lines start. One string for the whole note would be
// copied in full (5 MiB, about 20 ms) on the first look after each edit, and
// one list of line starts shifted in full; here an edit remakes the pieces
// it touches and a short list of where the pieces start.
// Lines end at "\r\n", "\r" or "\n", as the Markdown parser reads them.

/** The lines an edit touched: `first` to `lastOld` before it, `first` to `lastNew` after. */
export interface ChangedLines {
  readonly first: number;
  readonly lastOld: number;
  readonly lastNew: number;
  /** The text those lines held before the edit. */
  readonly before: string;
}

interface Piece {
  /** Whole lines: the piece ends right after a line break, unless it ends the text. */
  readonly text: string;
  /** Where its lines start in `text`; the first at 0. */
  readonly lineStarts: readonly number[];
}

// Pieces are cut at the first line start past this length.
const PIECE_LENGTH = 16_384;
const LF = 10;
const CR = 13;

function isBreakEnd(text: string, at: number): boolean {
  const code = text.charCodeAt(at);
  return code === LF || (code === CR && text.charCodeAt(at + 1) !== LF);
}

// Cuts `text`, which starts at a line start and ends at a line end, into pieces.
function cut(text: string): Piece[] {
  const pieces: Piece[] = [];
  let start = 0;
  let lineStarts = [0];
  for (let at = 0; at < text.length; at++) {
    if (!isBreakEnd(text, at) || at + 1 === text.length) continue;
    if (at + 1 - start >= PIECE_LENGTH) {
      pieces.push({ text: text.slice(start, at + 1), lineStarts });
      start = at + 1;
      lineStarts = [0];
    } else {
      lineStarts.push(at + 1 - start);
    }
  }
  if (start < text.length) pieces.push({ text: text.slice(start), lineStarts });
  return pieces;
}

// The last index whose value in the ascending `list` is at most `value`; -1 when none is.
function lastAtMost(list: readonly number[], value: number): number {
  let low = -1;
  let high = list.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (list[middle] <= value) low = middle;
    else high = middle - 1;
  }
  return low;
}

export class NoteText {
  private pieces: Piece[] = [];
  // Where each piece starts in the text, and the number of its first line.
  private offsets: number[] = [];
  private firstLines: number[] = [];
  private textLength = 0;
  // Lines that start in a piece; the text may have one more, empty, after a final break.
  private pieceLines = 0;

  constructor(text = "") {
    this.pieces = cut(text);
    this.index();
  }

  get length(): number {
    return this.textLength;
  }

  /** How many lines there are; a text that ends with a break has an empty last line. */
  get lineCount(): number {
    const last = this.pieces.at(-1);
    return last && !isBreakEnd(last.text, last.text.length - 1) ? this.pieceLines : this.pieceLines + 1;
  }

  /** Where `line` starts; the text's length past the last line. */
  lineStart(line: number): number {
    if (line >= this.pieceLines) return this.textLength;
    const piece = lastAtMost(this.firstLines, line);
    return this.offsets[piece] + this.pieces[piece].lineStarts[line - this.firstLines[piece]];
  }

  /** The line that holds `offset`. */
  lineAt(offset: number): number {
    if (offset >= this.textLength) return this.lineCount - 1;
    const piece = lastAtMost(this.offsets, offset);
    return this.firstLines[piece] + lastAtMost(this.pieces[piece].lineStarts, offset - this.offsets[piece]);
  }

  slice(from: number, to: number): string {
    if (from >= to) return "";
    const parts: string[] = [];
    for (let piece = Math.max(0, lastAtMost(this.offsets, from)); piece < this.pieces.length; piece++) {
      const start = this.offsets[piece];
      if (start >= to) break;
      parts.push(this.pieces[piece].text.slice(Math.max(0, from - start), to - start));
    }
    return parts.join("");
  }

  toString(): string {
    return this.pieces.map((piece) => piece.text).join("");
  }

  /** Replaces `[from, to)` by `insert`. */
  edit(from: number, to: number, insert: string): ChangedLines {
    // The line before `from` too: a "\r" ending it joins a "\n" inserted at `from`.
    const first = this.lineAt(Math.max(0, from - 1));
    const lastOld = this.lineAt(to);
    const before = this.slice(this.lineStart(first), this.lineStart(lastOld + 1));
    const linesBefore = this.lineCount;

    // The pieces from the one before `from` to the one holding `to` are made
    // again. The break that ends the last of them ends past `to`, and a "\n"
    // or a lone "\r" there still ends a line, so the pieces after are kept.
    let firstPiece = Math.max(0, lastAtMost(this.offsets, Math.max(0, from - 1)));
    let lastPiece = Math.min(this.pieces.length - 1, lastAtMost(this.offsets, to));
    if (this.pieces.length === 0) [firstPiece, lastPiece] = [0, -1];
    const start = this.offsets[firstPiece] ?? 0;
    let text = this.pieces
      .slice(firstPiece, lastPiece + 1)
      .map((piece) => piece.text)
      .join("");
    text = text.slice(0, from - start) + insert + text.slice(to - start);
    // A short remainder joins the next piece, so that pieces stay long.
    if (text.length < PIECE_LENGTH / 2 && lastPiece + 1 < this.pieces.length) text += this.pieces[++lastPiece].text;
    this.pieces.splice(firstPiece, lastPiece + 1 - firstPiece, ...cut(text));
    this.index();
    return { first, lastOld, lastNew: lastOld + this.lineCount - linesBefore, before };
  }

  private index(): void {
    const count = this.pieces.length;
    this.offsets = new Array<number>(count);
    this.firstLines = new Array<number>(count);
    let offset = 0;
    let line = 0;
    for (let index = 0; index < count; index++) {
      this.offsets[index] = offset;
      this.firstLines[index] = line;
      offset += this.pieces[index].text.length;
      line += this.pieces[index].lineStarts.length;
    }
    this.textLength = offset;
    this.pieceLines = line;
  }
}
