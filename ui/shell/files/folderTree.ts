import type { Entry } from "../../state/records";
import { compareText } from "../../notes/textOrder";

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

function directoryPrefixes(path: string): string[] {
  const segments = path.split("/").slice(0, -1);
  return segments.map((_, index) => segments.slice(0, index + 1).join("/"));
}

/**
 * Every directory above some entry, with the number of files below it, in
 * locale order; `folders` (the backend's list) adds those that hold no file.
 */
export function folderCounts(entries: readonly Entry[], folders: readonly string[] = []): Map<string, number> {
  const counts = new Map<string, number>();
  for (const entry of entries) {
    for (const directory of directoryPrefixes(entry.path)) counts.set(directory, (counts.get(directory) ?? 0) + 1);
  }
  for (const folder of folders) {
    for (const directory of directoryPrefixes(`${folder}/`)) if (!counts.has(directory)) counts.set(directory, 0);
  }
  return new Map([...counts].sort(([a], [b]) => compareText(a, b)));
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
