// The records of the task list: one found task, and one scan of a folder.

export interface TaskRecord {
  /** The note's path relative to the notes folder, as listed. */
  readonly path: string;
  /** 1-based line on which the task's paragraph starts. */
  readonly line: number;
  /**
   * Where the state character between the brackets sits in the note's content
   * exactly as read (byte-order mark and stored line endings included), in
   * UTF-16 code units.
   */
  readonly offset: number;
  /** Plain text, or "Untitled task". */
  readonly text: string;
  readonly checked: boolean;
  /** The revision the task was read at; a toggle refuses any other. */
  readonly revision: string;
}

export interface ScanResult {
  /** Note by note in listing order; within a note in document order. */
  readonly tasks: readonly TaskRecord[];
  /** The listing's warnings, then one per note that could not be read. */
  readonly warnings: readonly string[];
  /** How many Markdown files the listing held. */
  readonly files: number;
}

export const EMPTY_SCAN: ScanResult = Object.freeze({ tasks: [], warnings: [], files: 0 });

export const UNTITLED_TASK = "Untitled task";
