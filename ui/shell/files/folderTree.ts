import type { Entry } from "../../state/records";
import { compareText } from "../../notes/textOrder";
import { fewChanges } from "../../state/fewChanges";

export interface FolderRow {
  readonly path: string;
  /** The last segment. */
  readonly name: string;
  /** Files in the directory and all its sub-directories. */
  readonly count: number;
  readonly indent: number;
  /** Some other listed directory lies inside this one. */
  readonly hasChildren: boolean;
}

const INDENT_PER_LEVEL = 12;
const DEEPEST_INDENTED_LEVEL = 5;

/** The folders a path lies in, outermost first: "a/b/c.md" lies in "a" and "a/b". */
function directoryPrefixes(path: string): string[] {
  const prefixes: string[] = [];
  for (let at = path.indexOf("/"); at >= 0; at = path.indexOf("/", at + 1)) prefixes.push(path.slice(0, at));
  return prefixes;
}

// The tree and the folder drop-down both ask for the counts of the same lists.
let lastCounts: { entries: readonly Entry[]; folders: readonly string[]; counts: Map<string, number> } | null = null;

/**
 * Every directory above some entry, with the number of files below it, in
 * locale order; `folders` (the backend's list) adds those that hold no file.
 * The files are counted per folder they lie in first, so that a folder
 * holding thousands of files is split into its parents once, not per file.
 */
export function folderCounts(entries: readonly Entry[], folders: readonly string[] = []): Map<string, number> {
  if (lastCounts?.entries === entries && lastCounts.folders === folders) return lastCounts.counts;
  const patched = lastCounts?.folders === folders ? countsAfter(lastCounts.counts, lastCounts.entries, entries) : null;
  if (patched !== null) {
    lastCounts = { entries, folders, counts: patched };
    return patched;
  }
  const direct = new Map<string, number>();
  for (const entry of entries) {
    const at = entry.path.lastIndexOf("/");
    if (at < 0) continue;
    const directory = entry.path.slice(0, at);
    direct.set(directory, (direct.get(directory) ?? 0) + 1);
  }
  const counts = new Map<string, number>();
  for (const [directory, files] of direct) {
    for (const prefix of directoryPrefixes(`${directory}/`)) counts.set(prefix, (counts.get(prefix) ?? 0) + files);
  }
  for (const folder of folders) {
    for (const directory of directoryPrefixes(`${folder}/`)) if (!counts.has(directory)) counts.set(directory, 0);
  }
  const sorted = new Map([...counts].sort(([a], [b]) => compareText(a, b)));
  lastCounts = { entries, folders, counts: sorted };
  return sorted;
}

// Files that leave or join folders at once (a rename, a move, a delete) and no more.
const FEW_CHANGES = 16;

/**
 * The counts of `before` patched for the few files that left or joined
 * folders since, in the same order; null when the folders themselves change
 * (one appears, or one is emptied), which sorts them afresh.
 */
function countsAfter(counts: Map<string, number>, before: readonly Entry[], after: readonly Entry[]): Map<string, number> | null {
  const changes = fewChanges(before, after, FEW_CHANGES);
  if (changes === null) return null;
  const next = new Map(counts);
  const move = (entry: Entry, by: number) => {
    for (const directory of directoryPrefixes(entry.path)) {
      const count = next.get(directory);
      if (count === undefined || count + by <= 0) return false;
      next.set(directory, count + by);
    }
    return true;
  };
  for (const entry of changes.added) if (!move(entry, 1)) return null;
  for (const entry of changes.gone) if (!move(entry, -1)) return null;
  return next;
}

/** The directories for the folder drop-down. */
export function folderOptions(entries: readonly Entry[], folders: readonly string[] = []): string[] {
  return [...folderCounts(entries, folders).keys()];
}

const inside = (path: string, directory: string) => path.startsWith(directory + "/");

/** The rows of the folder tree; rows below a collapsed directory are left out. */
export function folderRows(entries: readonly Entry[], collapsed: ReadonlySet<string>, folders: readonly string[] = []): FolderRow[] {
  const counts = folderCounts(entries, folders);
  const directories = [...counts.keys()];
  return directories
    .filter((path) => ![...collapsed].some((closed) => inside(path, closed)))
    .map((path) => ({
      path,
      name: path.slice(path.lastIndexOf("/") + 1),
      count: counts.get(path)!,
      indent: Math.min(path.split("/").length - 1, DEEPEST_INDENTED_LEVEL) * INDENT_PER_LEVEL,
      hasChildren: directories.some((other) => inside(other, path)),
    }));
}
