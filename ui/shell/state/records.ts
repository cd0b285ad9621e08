// The records that cross the command channel, with the backend's key order.

export interface Folder {
  readonly path: string;
  readonly name: string;
}

export interface Note {
  readonly path: string;
  readonly content: string;
  readonly revision: string;
}

export interface Entry {
  readonly path: string;
  readonly name: string;
  /** Milliseconds since the epoch; 0 when unknown. */
  readonly modified: number;
  readonly snippet: string | null;
}

export interface Listing {
  readonly entries: readonly Entry[];
  readonly warnings: readonly string[];
}

export interface Asset {
  readonly path: string;
  readonly mime: string;
  /** The file's bytes in Base64. */
  readonly data: string;
}
