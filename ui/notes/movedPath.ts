// Where a path is after a file or folder was renamed or moved: the one rule
// the open note, the listing, the task list and the selection all follow.

/** Whether `path` is `place` itself or lies inside the folder `place`. */
export function isAtOrBelow(path: string, place: string): boolean {
  return path === place || path.startsWith(`${place}/`);
}

/** `isAtOrBelow` for one place, asked of many paths (a listing's): the folder's prefix is made once. */
export function atOrBelow(place: string): (path: string) => boolean {
  const inside = `${place}/`;
  return (path) => path === place || path.startsWith(inside);
}

/** `path` after `from` became `to`; the path unchanged when the move did not touch it. */
export function movedPath(path: string, from: string, to: string): string {
  return isAtOrBelow(path, from) ? to + path.slice(from.length) : path;
}

/** The folder a path lies in ("" for the top level). */
export function parentFolder(path: string): string {
  const slash = path.lastIndexOf("/");
  return slash < 0 ? "" : path.slice(0, slash);
}

/** The last segment of a path. */
export function lastSegment(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

/** `name` inside `folder` ("" for the top level). */
export function joinPath(folder: string, name: string): string {
  return folder === "" ? name : `${folder}/${name}`;
}

/**
 * The part of a file name a person renames: up to its ending, so that typing
 * replaces the name and keeps ".md" (or ".pdf"). A name without an ending, or
 * one that is all ending (".md"), is taken whole.
 */
export function nameStem(name: string): { start: number; end: number } {
  const start = name.lastIndexOf("/") + 1;
  const dot = name.lastIndexOf(".");
  return { start, end: dot > start ? dot : name.length };
}
