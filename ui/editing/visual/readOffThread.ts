import { type ReadBody, readMarkdown } from "./markdownReader";

// One worker reads notes for every visual editor, one request at a time in
// order. A short note is read here: that takes less than a trip to the
// worker. Where no worker can run, every note is read here.

const READ_HERE_BELOW = 20_000;

let worker: Worker | null = null;
let workerFailed = false;
let nextId = 0;
const waiting = new Map<number, { readonly text: string; readonly resolve: (read: ReadBody) => void }>();

function readHere(text: string, resolve: (read: ReadBody) => void): void {
  resolve(readMarkdown(text));
}

function ensureWorker(): Worker | null {
  if (worker || workerFailed || typeof Worker === "undefined") return worker;
  try {
    worker = new Worker(new URL("./markdownReaderWorker.ts", import.meta.url), { type: "module" });
    worker.onmessage = (event: MessageEvent<{ readonly id: number; readonly read: string }>) => {
      const request = waiting.get(event.data.id);
      waiting.delete(event.data.id);
      request?.resolve(JSON.parse(event.data.read) as ReadBody);
    };
    worker.onerror = () => {
      // Read what was waiting here, and everything after.
      worker?.terminate();
      worker = null;
      workerFailed = true;
      for (const { text, resolve } of waiting.values()) readHere(text, resolve);
      waiting.clear();
    };
  } catch {
    workerFailed = true;
  }
  return worker;
}

/** `text` read for the visual editor, without holding the window while it is read. */
export function readOffThread(text: string): Promise<ReadBody> {
  return new Promise((resolve) => {
    const reader = text.length < READ_HERE_BELOW ? null : ensureWorker();
    if (!reader) {
      readHere(text, resolve);
      return;
    }
    const id = nextId++;
    waiting.set(id, { text, resolve });
    reader.postMessage({ id, text });
  });
}
