import type { StateCore, Token } from "markdown-it";
import { markdownIt } from "./meaningCheck";

// Reads a note's body into the visual editor's document, as JSON, with where
// each top-level block was written. It reads with the same Markdown reader as
// the preview, so the editor shows what the preview shows, and it needs no
// page: it runs in a worker, so that a long note opens without holding the
// window (the framework's own reader took seconds on the window's thread).

export interface JsonMark {
  readonly type: string;
  readonly attrs?: Record<string, unknown>;
}

export interface JsonNode {
  readonly type: string;
  attrs?: Record<string, unknown>;
  content?: JsonNode[];
  marks?: JsonMark[];
  text?: string;
}

/** One top-level block of the Markdown: how many top-level nodes it became, and where it was written. */
export interface ReadUnit {
  readonly count: number;
  readonly from: number;
  readonly to: number;
}

export interface ReadBody {
  /**
   * The document's top-level nodes; a reading that came from another thread
   * has each as its JSON text, parsed when the node is first made.
   */
  readonly blocks: readonly (JsonNode | string)[];
  readonly units: readonly ReadUnit[];
  /** A long note read in parts: its blocks after these, once they are read. */
  readonly rest?: Promise<ReadBody>;
}

const TASK_BOX = /^\[([ xX])\](?=[ \t]|$)[ \t]?/;
const ALIGNMENT = /text-align:\s*(left|center|right)/;

/** A reading made on this thread: its blocks as objects, and all of them. */
export type ReadHere = ReadBody & { readonly blocks: readonly JsonNode[]; readonly rest?: undefined };

/** markdown-it's reading of a text as far as its blocks, before the text within them is read. */
interface ReadAsBlocks {
  readonly tokens: Token[];
  readonly src: string;
  readonly env: StateCore["env"];
}

/** Reads `text` (a note's body, "\n" line breaks). */
export function readMarkdown(text: string): ReadHere {
  return readTokens(text, markdownIt.parse(text, {}));
}

/** How much of a long note is read first for its opening blocks, in characters; more when that is not enough. */
const OPENING_TEXT = 16_384;

/** A long note's opening: its first blocks, up to this many, and none that starts this many characters in. */
export interface OpeningSize {
  readonly blocks: number;
  readonly characters: number;
}

/**
 * Reads `text` in two parts: its first blocks (as many as `size` allows), then the rest
 * when asked. The opening is read from the start of the text alone where that
 * reads the same: a top-level block is complete once the next one starts, so
 * the blocks before the last one read from a stretch are those of the whole
 * text, unless a link definition further on gives a link its target.
 * Otherwise the blocks of the whole text are found first, and only the text
 * within blocks (most of the work) is read part by part.
 */
export function readMarkdownInParts(
  text: string,
  size: OpeningSize,
  openingText = OPENING_TEXT,
): { readonly opening: ReadHere; readonly rest: () => ReadHere } {
  const lines = lineStartsOf(text);
  let whole: ReadAsBlocks | null = null;
  const wholeBlocks = () => (whole ??= readBlocks(text));
  const readPart = (blocks: ReadAsBlocks, part: Token[]) => readTokens(text, readInline(blocks, part), lines);

  let opening: ReadHere | null = null;
  const definitions = text.includes("]:");
  for (let length = openingText; !definitions && length < text.length; length *= 2) {
    const lineEnd = text.indexOf("\n", length);
    if (lineEnd < 0) break;
    const start = readBlocks(text.slice(0, lineEnd + 1));
    const split = openingEnd(start.tokens, size, lines);
    // The last block read may go on past the stretch.
    if (split < start.tokens.length) {
      opening = readPart(start, start.tokens.slice(0, split));
      break;
    }
  }
  if (!opening) {
    const { tokens } = wholeBlocks();
    opening = readPart(wholeBlocks(), tokens.slice(0, openingEnd(tokens, size, lines)));
  }
  return {
    opening,
    rest: () => {
      const { tokens } = wholeBlocks();
      return readPart(wholeBlocks(), tokens.slice(openingEnd(tokens, size, lines)));
    },
  };
}

const coreRules = () => markdownIt.core.ruler.__rules__.filter((rule) => rule.enabled);
const firstInlineRule = () => coreRules().findIndex((rule) => rule.name === "inline");

function readBlocks(text: string): ReadAsBlocks {
  const state = new markdownIt.core.State(text, markdownIt, {});
  for (const rule of coreRules().slice(0, firstInlineRule())) rule.fn(state);
  return state;
}

/** The text within `tokens`, some top-level blocks of `blocks`, read. */
function readInline(blocks: ReadAsBlocks, tokens: Token[]): Token[] {
  const state = new markdownIt.core.State(blocks.src, markdownIt, blocks.env);
  state.tokens = tokens;
  for (const rule of coreRules().slice(firstInlineRule())) rule.fn(state);
  return state.tokens;
}

/** The index of the token that starts the first top-level block after the opening, or the end. */
function openingEnd(tokens: readonly Token[], { blocks, characters }: OpeningSize, lineStarts: readonly number[]): number {
  let seen = 0;
  for (let index = 0; index < tokens.length; index++) {
    const token = tokens[index];
    if (token.level !== 0 || token.nesting === -1) continue;
    const from = lineStarts[token.map?.[0] ?? 0] ?? Infinity;
    if (seen === blocks || (seen > 0 && from >= characters)) return index;
    seen++;
  }
  return tokens.length;
}

function lineStartsOf(text: string): number[] {
  const lineStarts = [0];
  for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) lineStarts.push(at + 1);
  return lineStarts;
}

/** The document's blocks read from markdown-it's tokens of `text`, or of a stretch of its top-level blocks. */
function readTokens(
  text: string,
  tokens: readonly Token[],
  lineStarts = lineStartsOf(text),
): ReadHere {
  const lineStart = (line: number) => (line < lineStarts.length ? lineStarts[line] : text.length);
  const reader = new BlockReader(tokens);
  const content: JsonNode[] = [];
  const units: ReadUnit[] = [];
  while (!reader.done()) {
    const first = reader.peek();
    const made = reader.block();
    if (made.length === 0) continue;
    content.push(...made);
    const [startLine, endLine] = first.map ?? [0, 0];
    let to = lineStart(endLine);
    // The block ends with its last line that is not blank.
    while (to > 0 && text[to - 1] === "\n") {
      const previousLineStart = text.lastIndexOf("\n", to - 2) + 1;
      if (to - 1 > previousLineStart && text.slice(previousLineStart, to - 1).trim() !== "") {
        to--;
        break;
      }
      to = previousLineStart;
    }
    units.push({ count: made.length, from: lineStart(startLine), to: Math.max(to, lineStart(startLine)) });
  }
  return { blocks: content, units };
}

class BlockReader {
  private at = 0;

  constructor(private readonly tokens: readonly Token[]) {}

  done(): boolean {
    return this.at >= this.tokens.length;
  }

  peek(): Token {
    return this.tokens[this.at];
  }

  private next(): Token {
    return this.tokens[this.at++];
  }

  /** The blocks up to the close of the block just opened. */
  private children(): JsonNode[] {
    const content: JsonNode[] = [];
    while (!this.done() && this.peek().nesting !== -1) content.push(...this.block());
    this.next(); // the close
    return content;
  }

  /** The next block (one token group); usually one node, none for what the editor does not show. */
  block(): JsonNode[] {
    const token = this.next();
    switch (token.type) {
      case "paragraph_open": {
        const inline = this.next();
        this.next();
        return [{ type: "paragraph", content: inlineContent(inline.children ?? []) }];
      }
      case "heading_open": {
        const inline = this.next();
        this.next();
        return [{ type: "heading", attrs: { level: Number(token.tag.slice(1)), id: "" }, content: inlineContent(inline.children ?? []) }];
      }
      case "blockquote_open":
        return [{ type: "blockquote", content: this.children() }];
      case "bullet_list_open":
      case "ordered_list_open":
        return [this.list(token, this.at - 1)];
      case "fence": {
        const info = token.info.trim();
        const space = info.search(/\s/);
        const language = space < 0 ? info : info.slice(0, space);
        const meta = space < 0 ? "" : info.slice(space).trim();
        return [codeBlock(token.content, language, meta)];
      }
      case "code_block":
        return [codeBlock(token.content, "", "")];
      case "hr":
        return [{ type: "hr" }];
      case "html_block":
        // The editor shows raw HTML as an inert, editable span in a paragraph.
        return [{ type: "paragraph", content: [{ type: "html", attrs: { value: token.content.replace(/\n+$/, "") } }] }];
      case "table_open":
        return [this.table()];
      default:
        if (token.nesting === 1) this.children();
        return [];
    }
  }

  private list(open: Token, openAt: number): JsonNode {
    const ordered = open.type === "ordered_list_open";
    const start = ordered ? Number(open.attrGet("start") ?? 1) : 1;
    const items: JsonNode[] = [];
    while (this.peek().type === "list_item_open") {
      this.next();
      const content = this.children();
      items.push({ type: "list_item", content });
    }
    this.next(); // the list's close
    const loose = this.looseList(open, openAt);
    items.forEach((item, index) => {
      const checked = takeTaskBox(item);
      item.attrs = {
        label: ordered ? `${start + index}.` : "•",
        listType: ordered ? "ordered" : "bullet",
        spread: loose && (item.content?.length ?? 0) > 1,
        checked,
      };
    });
    return ordered
      ? { type: "ordered_list", attrs: { order: start, spread: loose }, content: items }
      : { type: "bullet_list", attrs: { spread: loose }, content: items };
  }

  /** Whether the list opened at `openAt` is loose: a tight list's own paragraphs are hidden by the reader. */
  private looseList(open: Token, openAt: number): boolean {
    const itemLevel = open.level + 2;
    for (let at = openAt + 1; at < this.at; at++) {
      const token = this.tokens[at];
      if (token.type === "paragraph_open" && token.level === itemLevel) return !token.hidden;
    }
    return false;
  }

  private table(): JsonNode {
    const rows: JsonNode[] = [];
    while (this.peek().type !== "table_close") {
      const token = this.next();
      if (token.type !== "tr_open") continue;
      const cells: JsonNode[] = [];
      let header = false;
      while (this.peek().type !== "tr_close") {
        const cell = this.next();
        header = cell.type === "th_open";
        const inline = this.next();
        this.next();
        const alignment = ALIGNMENT.exec(String(cell.attrGet("style") ?? ""))?.[1] ?? null;
        cells.push({
          type: header ? "table_header" : "table_cell",
          attrs: { colspan: 1, rowspan: 1, colwidth: null, alignment },
          content: [{ type: "paragraph", content: inlineContent(inline.children ?? []) }],
        });
      }
      this.next();
      rows.push({ type: header ? "table_header_row" : "table_row", content: cells });
    }
    this.next();
    return { type: "table", content: rows };
  }
}

function codeBlock(code: string, language: string, meta: string): JsonNode {
  const text = code.replace(/\n$/, "");
  return { type: "code_block", attrs: { language, meta }, ...(text === "" ? {} : { content: [{ type: "text", text }] }) };
}

/** A leading "[ ]" or "[x]" of an item's first paragraph: taken out of the text, it makes the item a task. */
function takeTaskBox(item: JsonNode): boolean | null {
  const paragraph = item.content?.[0];
  if (paragraph?.type !== "paragraph") return null;
  const first = paragraph.content?.[0];
  if (!first || first.type !== "text" || first.marks || !first.text) return null;
  const box = TASK_BOX.exec(first.text);
  if (!box) return null;
  const rest = first.text.slice(box[0].length);
  if (rest === "") paragraph.content!.shift();
  else paragraph.content![0] = { ...first, text: rest };
  return box[1] !== " ";
}

/** Inline tokens as text nodes with marks, hard breaks, images and raw HTML. */
function inlineContent(tokens: readonly Token[]): JsonNode[] {
  const content: JsonNode[] = [];
  let marks: JsonMark[] = [];
  const addText = (text: string, extra?: JsonMark) => {
    if (text === "") return;
    const withMarks = extra ? [...marks, extra] : marks;
    const last = content[content.length - 1];
    if (last?.type === "text" && sameMarks(last.marks ?? [], withMarks)) {
      content[content.length - 1] = { ...last, text: last.text + text };
      return;
    }
    content.push(withMarks.length > 0 ? { type: "text", text, marks: withMarks } : { type: "text", text });
  };
  const close = (type: string) => {
    const index = marks.map((mark) => mark.type).lastIndexOf(type);
    if (index >= 0) marks = [...marks.slice(0, index), ...marks.slice(index + 1)];
  };
  for (const token of tokens) {
    switch (token.type) {
      case "text":
        addText(token.content);
        break;
      case "softbreak":
        addText("\n");
        break;
      case "hardbreak":
        content.push({ type: "hardbreak", attrs: { isInline: false }, ...(marks.length ? { marks } : {}) });
        break;
      case "code_inline":
        addText(token.content, { type: "inlineCode" });
        break;
      case "em_open":
        marks = [...marks, { type: "emphasis", attrs: { marker: token.markup[0] } }];
        break;
      case "strong_open":
        marks = [...marks, { type: "strong", attrs: { marker: token.markup[0] } }];
        break;
      case "s_open":
        marks = [...marks, { type: "strike_through" }];
        break;
      case "link_open":
        marks = [...marks, { type: "link", attrs: { href: token.attrGet("href") ?? "", title: token.attrGet("title") } }];
        break;
      case "em_close":
        close("emphasis");
        break;
      case "strong_close":
        close("strong");
        break;
      case "s_close":
        close("strike_through");
        break;
      case "link_close":
        close("link");
        break;
      case "image":
        content.push({
          type: "image",
          attrs: { src: token.attrGet("src") ?? "", alt: token.content, title: token.attrGet("title") ?? "" },
          ...(marks.length ? { marks } : {}),
        });
        break;
      case "wiki_link":
        content.push({ type: "wiki_link", attrs: { raw: token.markup }, ...(marks.length ? { marks } : {}) });
        break;
      case "html_inline":
        content.push({ type: "html", attrs: { value: token.content }, ...(marks.length ? { marks } : {}) });
        break;
      default:
        addText(token.content);
    }
  }
  return content;
}

function sameMarks(a: readonly JsonMark[], b: readonly JsonMark[]): boolean {
  return a.length === b.length && a.every((mark, index) => JSON.stringify(mark) === JSON.stringify(b[index]));
}
