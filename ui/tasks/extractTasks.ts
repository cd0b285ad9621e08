import MarkdownIt from "markdown-it";
import type { Token } from "markdown-it";
import { splitFrontMatter } from "../notes/frontMatter";
import type { Note } from "../state/records";
import { UNTITLED_TASK, type TaskRecord } from "./taskRecord";

// Raw HTML is parsed as HTML here, so a box inside an HTML block or comment is
// not a task; everything else is the default preset (tables included).
const parser = new MarkdownIt({ html: true });

// The same parser stopped after the block structure: finding candidates needs
// only the block tokens and their raw inline text, and most paragraphs of a
// note are not tasks, so their inline content is never parsed.
const blockParser = new MarkdownIt({ html: true });
blockParser.core.ruler.enableOnly(["normalize", "block"]);

const TASK_PREFIX = /^\[([ xX])\](?:\s+|$)/;
const BOX_IN_LINE = /\[[ xX]\](?=\s|$)/;
const ANY_BOX = /\[[ xX]\]/;
const LINE_BREAK = /\r\n|\r|\n/g;

/**
 * Whether `content` could hold a task at all. Every task's line holds a box,
 * so a note without "[ ]", "[x]" or "[X]" need not be parsed.
 */
export function mayHoldTasks(content: string): boolean {
  return ANY_BOX.test(content);
}

// Same line count and positions of line starts: one BOM removed, every line
// break a single "\n", front matter blanked to spaces.
function parseableText(content: string): string {
  const normalized = (content.charCodeAt(0) === 0xfeff ? content.slice(1) : content).replace(LINE_BREAK, "\n");
  const { prefix } = splitFrontMatter(normalized);
  if (prefix === "") return normalized;
  return prefix.replace(/[^\n]/g, " ") + normalized.slice(prefix.length);
}

// Where each line of the content as read starts, whatever its line endings.
function lineStarts(content: string): number[] {
  const starts = [0];
  LINE_BREAK.lastIndex = 0;
  for (let match = LINE_BREAK.exec(content); match; match = LINE_BREAK.exec(content)) {
    starts.push(match.index + match[0].length);
  }
  return starts;
}

function lineAt(content: string, starts: readonly number[], index: number): string {
  const start = starts[index];
  const end = index + 1 < starts.length ? starts[index + 1] : content.length;
  return content.slice(start, end).replace(/\r\n$|\r$|\n$/, "");
}

/** The task's words without markup: text, code and image descriptions; breaks as spaces. */
export function taskText(markdown: string): string {
  const inline = parser.parseInline(markdown, {})[0]?.children ?? [];
  let text = "";
  for (const token of inline) {
    if (token.type === "text" || token.type === "code_inline" || token.type === "image") text += token.content;
    else if (token.type === "softbreak" || token.type === "hardbreak") text += " ";
  }
  return text === "" ? UNTITLED_TASK : text;
}

function isCandidate(tokens: readonly Token[], index: number): boolean {
  return (
    index >= 2 &&
    tokens[index].type === "inline" &&
    tokens[index].map !== null &&
    tokens[index - 1].type === "paragraph_open" &&
    tokens[index - 2].type === "list_item_open"
  );
}

// A task's text is cut from its note's content, and the script engine keeps
// the whole content alive for as long as a piece cut from it lives: the task
// list of a large folder held every note it had read. It keeps copies instead.
function detached(text: string): string {
  return JSON.parse(JSON.stringify(text)) as string;
}

/** The tasks of one note, in document order. */
export function extractTasks(note: Note): TaskRecord[] {
  const { content } = note;
  if (!mayHoldTasks(content)) return [];
  const tokens = blockParser.parse(parseableText(content), {});
  let starts: number[] | null = null;
  const tasks: TaskRecord[] = [];
  for (let index = 0; index < tokens.length; index++) {
    if (!isCandidate(tokens, index)) continue;
    const inline = tokens[index];
    const prefix = TASK_PREFIX.exec(inline.content);
    if (!prefix) continue;
    const lineIndex = inline.map![0];
    starts ??= lineStarts(content);
    const box = BOX_IN_LINE.exec(lineAt(content, starts, lineIndex));
    if (!box) continue;
    tasks.push({
      path: note.path,
      line: lineIndex + 1,
      offset: starts[lineIndex] + box.index + 1,
      text: detached(taskText(inline.content.slice(prefix[0].length))),
      checked: prefix[1] !== " ",
      revision: note.revision,
    });
  }
  return tasks;
}
