// Real notes through the visual editor (see ./run). For each note: open it,
// type " Wombat" at the end of its first paragraph and write it back; then,
// from the note as it was, tick its first task and write it back. Counted:
//   - notes that open in the fallback instead, with the construct that made them;
//   - notes whose writing back at opening is not the note itself;
//   - lines changed outside the edited block (the edited block's lines are
//     those of the paragraph as it was written);
//   - meaning changes: markdown-it's reading of what was written against the
//     note's own with " Wombat" put at the end of the paragraph's text;
//   - ticks that change anything but one byte.

import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { gunzipSync } from "node:zlib";
import { diffLines } from "diff";
import type { Node } from "@milkdown/kit/prose/model";
import { splitFrontMatter } from "../../ui/notes/frontMatter";
import type { KeptSource } from "../../ui/editing/visual/keptSource";
import { renderMeaning } from "../../ui/editing/visual/meaningCheck";
import { createVisualSession, type VisualSession } from "../../ui/editing/visual/visualSession";

Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();

const MAX_NOTES = Number(process.env.FIDELITY_MAX_NOTES ?? 400);
const SIZES = { min: 400, max: 300_000 };
const WORD = " Wombat";

function notesIn(folder: string, found: string[]): void {
  let names: string[];
  try {
    names = readdirSync(folder).sort();
  } catch {
    return;
  }
  for (const name of names) {
    const path = join(folder, name);
    let stats;
    try {
      stats = statSync(path);
    } catch {
      continue;
    }
    if (stats.isDirectory()) notesIn(path, found);
    else if (/\.(md|markdown)(\.gz)?$/i.test(name)) found.push(path);
  }
}

function textOf(path: string): string | null {
  const bytes = readFileSync(path);
  const raw = path.endsWith(".gz") ? gunzipSync(bytes) : bytes;
  if (raw.length < SIZES.min || raw.length > SIZES.max) return null;
  const text = raw.toString("utf8");
  if (text.includes("\uFFFD") || text.includes("\r")) return null;
  return text;
}

/** One note per text: packages ship the same README many times. */
function corpus(): [string, string][] {
  const fixtures = join(__dirname, "fixtures");
  const paths: string[] = [];
  notesIn(fixtures, paths);
  const fromFixtures = new Set(paths);
  for (const folder of (process.env.FIDELITY_FOLDERS ?? "").split(" ").filter(Boolean)) notesIn(folder, paths);
  const seen = new Set<string>();
  const notes: [string, string][] = [];
  for (const path of paths) {
    const text = fromFixtures.has(path) ? readFileSync(path, "utf8") : textOf(path);
    if (text === null || seen.has(text)) continue;
    seen.add(text);
    notes.push([path, text]);
    if (notes.length >= MAX_NOTES + fromFixtures.size) break;
  }
  return notes;
}

async function open(body: string): Promise<VisualSession> {
  const root = document.createElement("div");
  document.body.append(root);
  return createVisualSession({ root, body, editable: () => true, onUpdate: () => undefined });
}

/** The first top-level paragraph with text that the editor edits: its index, and where its text ends. */
function firstParagraph(doc: Node, kept: ReadonlySet<Node>): { index: number; end: number } | null {
  let found: { index: number; end: number } | null = null;
  doc.forEach((node, offset, index) => {
    if (found || kept.has(node)) return;
    if (node.type.name === "paragraph" && node.textContent.trim() !== "" && node.lastChild?.isText) {
      found = { index, end: offset + node.nodeSize - 1 };
    }
  });
  return found;
}

function firstTask(doc: Node, kept: ReadonlySet<Node>): number | null {
  let found: number | null = null;
  doc.descendants((node, pos) => {
    if (found !== null || kept.has(node)) return false;
    if (node.type.name === "list_item" && node.attrs.checked != null) found = pos;
    return true;
  });
  return found;
}

/** Lines of `before` changed in `after` outside [fromLine, toLine) of `before`. */
function linesChangedOutside(before: string, after: string, fromLine: number, toLine: number): number {
  let line = 0;
  let outside = 0;
  for (const part of diffLines(before, after)) {
    const count = part.count ?? 0;
    if (part.added) {
      if (line < fromLine || line > toLine) outside += count;
      continue;
    }
    if (part.removed) {
      for (let at = line; at < line + count; at++) if (at < fromLine || at >= toLine) outside++;
    }
    line += count;
  }
  return outside;
}

const lineOf = (text: string, offset: number) => text.slice(0, offset).split("\n").length - 1;

interface Tally {
  notes: number;
  fallbacks: string[];
  changedAtOpen: string[];
  edited: number;
  linesOutside: string[];
  meaning: string[];
  failures: string[];
  ticks: number;
  badTicks: string[];
  keptBlocks: string[];
}

function describe(body: string, kept: KeptSource, node: Node): string {
  const unit = kept.units.find((candidate) => candidate.nodes[0] === node)!;
  return `${node.type.name} at line ${lineOf(body, unit.from) + 1}: ${JSON.stringify(body.slice(unit.from, unit.to).slice(0, 70))}`;
}

test("real notes through the visual editor", async () => {
  const tally: Tally = {
    notes: 0,
    fallbacks: [],
    changedAtOpen: [],
    edited: 0,
    linesOutside: [],
    meaning: [],
    failures: [],
    ticks: 0,
    badTicks: [],
    keptBlocks: [],
  };
  for (const [path, text] of corpus()) {
    tally.notes++;
    const body = splitFrontMatter(text).body;
    let session: VisualSession;
    try {
      session = await open(body);
    } catch (error) {
      tally.fallbacks.push(`${path}: ${String(error instanceof Error ? error.message : error).slice(0, 120)}`);
      document.body.replaceChildren();
      continue;
    }
    try {
      if (session.serializeBody() !== body) tally.changedAtOpen.push(path);
      const { view } = session;
      const kept = session.keptSource();
      const start = view.state;
      const keptBlocks = session.blocksKeptAsWritten();
      for (const node of keptBlocks) {
        if (kept.units.find((unit) => unit.nodes[0] === node)) tally.keptBlocks.push(`${path}: ${describe(body, kept, node)}`);
      }
      const paragraph = firstParagraph(start.doc, keptBlocks);
      if (paragraph) {
        tally.edited++;
        view.dispatch(start.tr.insert(paragraph.end, start.schema.text(WORD)));
        const written = session.serializeBody();
        const unit = kept.units.find((candidate) => candidate.nodes.includes(start.doc.child(paragraph.index)))!;
        const outside = linesChangedOutside(body, written, lineOf(body, unit.from), lineOf(body, unit.to) + 1);
        if (outside > 0) tally.linesOutside.push(`${path}: ${outside} lines`);
        // The word goes after the paragraph's last character, before any spaces that end its line.
        const textEnd = body.slice(0, unit.to).trimEnd().length;
        const expected = body.slice(0, textEnd) + WORD + body.slice(textEnd);
        const [got, want] = [renderMeaning(written), renderMeaning(expected)];
        if (got !== want) {
          let at = 0;
          while (got[at] === want[at]) at++;
          tally.meaning.push(`${path}: ${JSON.stringify(want.slice(Math.max(0, at - 60), at + 60))} read as ${JSON.stringify(got.slice(Math.max(0, at - 60), at + 60))}`);
        }
        view.updateState(start);
      }
      const task = firstTask(start.doc, keptBlocks);
      if (task !== null) {
        tally.ticks++;
        const item = start.doc.nodeAt(task)!;
        view.dispatch(start.tr.setNodeMarkup(task, undefined, { ...item.attrs, checked: !item.attrs.checked }));
        const written = session.serializeBody();
        let differing = Math.abs(written.length - body.length);
        for (let at = 0; at < Math.min(written.length, body.length); at++) if (written[at] !== body[at]) differing++;
        if (differing !== 1) tally.badTicks.push(`${path}: ${differing} characters`);
      }
    } catch (error) {
      tally.failures.push(`${path}: ${String(error instanceof Error ? error.message : error).slice(0, 160)}`);
    } finally {
      await session.destroy();
      document.body.replaceChildren();
    }
  }
  const list = (title: string, items: string[]) => {
    console.log(`${title}: ${items.length}`);
    for (const item of items) console.log(`  ${item}`);
  };
  console.log(`notes: ${tally.notes}, edited: ${tally.edited}, ticked: ${tally.ticks}`);
  list("fallbacks", tally.fallbacks);
  list("blocks kept as written (not edited in the visual editor)", tally.keptBlocks);
  const notesWithKept = new Set(tally.keptBlocks.map((line) => line.slice(0, line.indexOf(": ")))).size;
  console.log(`notes with blocks kept as written: ${notesWithKept} (${((100 * notesWithKept) / tally.notes).toFixed(1)} %)`);
  console.log(`fallback share: ${((100 * tally.fallbacks.length) / tally.notes).toFixed(1)} %`);
  list("written differently at opening", tally.changedAtOpen);
  list("notes with lines changed outside the edited block", tally.linesOutside);
  list("meaning changes", tally.meaning);
  list("writing failed", tally.failures);
  list("ticks that changed more or less than one byte", tally.badTicks);
});
