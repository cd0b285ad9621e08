import { type ReadBody, readMarkdown } from "./markdownReader";

// One worker reads notes for every visual editor, one request at a time in
// order. A short note is read here: that takes less than a trip to the
// worker. Where no worker can run, every note is read here.

const READ_HERE_BELOW = 20_000;

let worker: Worker | null = null;
let workerFailed = false;
let nextId = 0;

interface Request {
  readonly text: string;
  readonly resolve: (read: ReadBody) => void;
  readonly reject: (error: unknown) => void;
}

const waiting = new Map<number, Request>();

/** A reading as the worker sends it back. */
export interface ReadMessage {
  readonly id: number;
  /** The units as JSON text. */
  readonly units: string;
  /** Each top-level block as JSON text. */
  readonly blocks: readonly string[];
}

function readHere({ text, resolve, reject }: Request): void {
  try {
    resolve(readMarkdown(text));
  } catch (error) {
    reject(error);
  }
}

function ensureWorker(): Worker | null {
  if (worker || workerFailed || typeof Worker === "undefined") return worker;
  try {
    worker = new Worker(new URL("./markdownReaderWorker.ts", import.meta.url), { type: "module" });
    worker.onmessage = (event: MessageEvent<ReadMessage>) => {
      const { id, units, blocks } = event.data;
      const request = waiting.get(id);
      waiting.delete(id);
      request?.resolve({ units: JSON.parse(units) as ReadBody["units"], blocks });
    };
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

/** `text` read for the visual editor, without holding the window while it is read. */
export function readOffThread(text: string): Promise<ReadBody> {
  return new Promise((resolve, reject) => {
    const request = { text, resolve, reject };
    const reader = text.length < READ_HERE_BELOW ? null : ensureWorker();
    if (!reader) {
      readHere(request);
      return;
    }
    const id = nextId++;
    waiting.set(id, request);
    reader.postMessage({ id, text });
  });
}
