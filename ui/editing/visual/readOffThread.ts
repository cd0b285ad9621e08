import { type OpeningSize, type ReadBody, readMarkdown, readMarkdownInParts } from "./markdownReader";

// One worker reads notes for every visual editor, one request at a time in
// order. A short note is read here: that takes less than a trip to the
// worker. Where no worker can run, every note is read here.

/** A note shorter than this (in characters) is read on the page's thread. */
const SHORT_NOTE_BELOW = 20_000;

let worker: Worker | null = null;
let workerFailed = false;
let nextId = 0;

/** What the worker is asked: the whole text, or (`opening`) its first blocks first. */
export interface ReadRequest {
  readonly id: number;
  readonly text: string;
  readonly opening?: OpeningSize;
}

/** A reading, or the first part of one, as the worker sends it back. */
export interface ReadMessage {
  readonly id: number;
  /** The rest of the note follows in another message. */
  readonly more: boolean;
  /** The units as JSON text. */
  readonly units: string;
  /** Each top-level block as JSON text. */
  readonly blocks: readonly string[];
}

interface Settle {
  readonly resolve: (read: ReadBody) => void;
  readonly reject: (error: unknown) => void;
}

interface Waiting {
  readonly text: string;
  readonly opening?: OpeningSize;
  /** The reading's first part, then (once that was delivered) its rest. */
  settle: Settle;
  restDue: boolean;
}

const waiting = new Map<number, Waiting>();

function settleWith(settle: Settle, read: () => ReadBody): void {
  try {
    settle.resolve(read());
  } catch (error) {
    settle.reject(error);
  }
}

/** Reads here what the worker did not send: the whole note, or the rest of it. */
function readHere({ text, opening, settle, restDue }: Waiting): void {
  settleWith(settle, () => (restDue && opening ? readMarkdownInParts(text, opening).rest() : readMarkdown(text)));
}

function received({ id, more, units, blocks }: ReadMessage): void {
  const request = waiting.get(id);
  if (!request) return;
  const read = { units: JSON.parse(units) as ReadBody["units"], blocks };
  if (!more) {
    waiting.delete(id);
    request.settle.resolve(read);
    return;
  }
  const first = request.settle;
  const rest = new Promise<ReadBody>((resolve, reject) => (request.settle = { resolve, reject }));
  request.restDue = true;
  first.resolve({ ...read, rest });
}

function ensureWorker(): Worker | null {
  if (worker || workerFailed || typeof Worker === "undefined") return worker;
  try {
    worker = new Worker(new URL("./markdownReaderWorker.ts", import.meta.url), { type: "module" });
    worker.onmessage = (event: MessageEvent<ReadMessage>) => received(event.data);
    worker.onerror = () => {
      // Read what was waiting here, and everything after.
      worker?.terminate();
      worker = null;
      workerFailed = true;
      const requests = [...waiting.values()];
      waiting.clear();
      for (const request of requests) readHere(request);
    };
  } catch {
    workerFailed = true;
  }
  return worker;
}

/**
 * `text` read for the visual editor, without holding the window while it is
 * read. With `opening`, a long note's reading settles with its first
 * blocks, and its `rest` once the others are read.
 */
export function readOffThread(text: string, opening?: OpeningSize): Promise<ReadBody> {
  return new Promise((resolve, reject) => {
    const request: Waiting = { text, opening, settle: { resolve, reject }, restDue: false };
    const reader = text.length < SHORT_NOTE_BELOW ? null : ensureWorker();
    if (!reader) {
      readHere(request);
      return;
    }
    const id = nextId++;
    waiting.set(id, request);
    const message: ReadRequest = { id, text, opening };
    reader.postMessage(message);
  });
}
