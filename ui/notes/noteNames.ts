// How note paths turn into titles and file names, and which paths are notes.

// The one note-ending rule: ".md" or ".markdown" in any case, after at least
// one character of the name (a file named ".md" has no extension, as the
// backend's file kinds say, so it is no note).
const NOTE_ENDING = /(?<=[^/])\.(md|markdown)$/i;

export function isNotePath(path: string): boolean {
  return NOTE_ENDING.test(path);
}

/** The path without its note ending. */
export function withoutNoteEnding(path: string): string {
  return path.replace(NOTE_ENDING, "");
}

/** The last path segment without a trailing ".md" or ".markdown". */
export function displayName(path: string): string {
  return withoutNoteEnding(path.slice(path.lastIndexOf("/") + 1));
}

/** A typed note name with ".md" appended unless it already has a note ending. */
export function withNoteExtension(name: string): string {
  return isNotePath(name) ? name : `${name}.md`;
}

/** The name proposed when the draft of `path` is kept as a copy. */
export function copyName(path: string | null): string {
  if (path === null) return "Untitled.md";
  return withoutNoteEnding(path) + " (copy).md";
}

/** The text of a newly created note: a heading with its title. */
export function newNoteContent(path: string): string {
  return `# ${displayName(path)}\n\n`;
}
