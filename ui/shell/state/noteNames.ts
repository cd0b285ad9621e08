// How note paths turn into titles and file names.

const NOTE_EXTENSION = /\.(md|markdown)$/i;

/** The last path segment without a trailing ".md" or ".markdown". */
export function displayName(path: string): string {
  const segment = path.slice(path.lastIndexOf("/") + 1);
  return segment.replace(NOTE_EXTENSION, "");
}

/** A typed note name with ".md" appended unless it already has a note ending. */
export function withNoteExtension(name: string): string {
  return NOTE_EXTENSION.test(name) ? name : `${name}.md`;
}

/** The name proposed when the draft of `path` is kept as a copy. */
export function copyName(path: string | null): string {
  if (path === null) return "Untitled.md";
  return path.replace(NOTE_EXTENSION, "") + " (copy).md";
}

/** The text of a newly created note: a heading with its title. */
export function newNoteContent(path: string): string {
  return `# ${displayName(path)}\n\n`;
}
