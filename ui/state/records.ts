// The records that cross the command channel, with the backend's key order.

import type { DocumentKind } from "../notes/documentKind";
import type { FailureCode } from "./failure";

export interface Folder {
  readonly path: string;
  readonly name: string;
}

export interface Note {
  readonly path: string;
  readonly content: string;
  readonly revision: string;
  /** Set on the answer to a write of this app: the file's modified time after it, in ms since the epoch. */
  readonly modified?: number;
}

/** One note of a several-note read: the note, or the message its read failed with. */
export type NoteRead = { readonly note: Note } | { readonly error: string; readonly code: FailureCode };

export interface Entry {
  readonly path: string;
  readonly name: string;
  /** From the backend's one table of file kinds. */
  readonly kind: DocumentKind;
  /** Milliseconds since the epoch; 0 when unknown. */
  readonly modified: number;
  /** A search's first matching line of the note's text; null when the text was not what matched. */
  readonly snippet: string | null;
  /** With a snippet: how many lines of the note's text matched. */
  readonly matches?: number;
  /** A sync tool's conflict copy: the listed file it is a copy of. */
  readonly conflict_of?: string;
  /** The day the copy was made, "YYYY-MM-DD", with `conflict_of`. */
  readonly conflict_date?: string;
}

export interface Listing {
  readonly entries: readonly Entry[];
  readonly warnings: readonly string[];
  /** Names this listing: passed back, it spares sending the same one again. */
  readonly generation?: string;
}

/** The answer to a relist whose result is the listing the page holds already. */
export interface UnchangedListing {
  readonly unchanged: true;
  readonly generation: string;
}

export interface Asset {
  readonly path: string;
  readonly mime: string;
  /** The file's bytes in Base64. */
  readonly data: string;
}

/** A draft kept outside the notes folders when the app had to quit without saving it. */
export interface RecoveredDraft {
  /** The kept file's name, which identifies it. */
  readonly id: string;
  /** The notes folder and the note it belonged to. */
  readonly folder: string;
  readonly path: string;
  /** When it was kept, in milliseconds since the epoch. */
  readonly saved: number;
  readonly content: string;
  /** Where it is on disk. */
  readonly file: string;
}

/** A renamed or moved file or folder: where it was, where it is, and a file's listing entry there. */
export interface Moved {
  readonly from: string;
  readonly path: string;
  /** Null for a folder. */
  readonly entry: Entry | null;
}

/** What the person saw of a file they delete: the open note's revision, or its listed modified time. */
export interface SeenAs {
  readonly revision?: string;
  readonly modified?: number;
}

/** A file or folder moved to the trash. */
export interface Trashed {
  readonly path: string;
  /** Its name in the trash, which puts it back; null when there is no way back. */
  readonly trash: string | null;
}

/** A file or folder put back from the trash. */
export interface Restored {
  readonly path: string;
  /** Null for a folder. */
  readonly entry: Entry | null;
}

export interface FileCount {
  readonly path: string;
  readonly files: number;
}
