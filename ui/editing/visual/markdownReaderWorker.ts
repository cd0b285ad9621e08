// The visual editor's reading of a note, off the window's thread. The reading
// goes back as JSON text, each top-level block's apart: the window parses
// that faster than it takes in the same objects as a structured copy, and a
// long note's later blocks are parsed only as the editor takes them in. A
// long note's first blocks go back first, so its editor opens on them while
// the rest is read.
import { type ReadBody, readMarkdown, readMarkdownInParts } from "./markdownReader";
import type { ReadMessage, ReadRequest } from "./readOffThread";

const send = (id: number, { blocks, units }: ReadBody, more: boolean) => {
  const message: ReadMessage = { id, more, units: JSON.stringify(units), blocks: blocks.map((block) => JSON.stringify(block)) };
  self.postMessage(message);
};

self.onmessage = (event: MessageEvent<ReadRequest>) => {
  const { id, text, opening: size } = event.data;
  if (size === undefined) {
    send(id, readMarkdown(text), false);
    return;
  }
  const { opening, rest } = readMarkdownInParts(text, size);
  send(id, opening, true);
  send(id, rest(), false);
};
