// The visual editor's reading of a note, off the window's thread. The reading
// goes back as JSON text, each top-level block's apart: the window parses
// that faster than it takes in the same objects as a structured copy, and a
// long note's later blocks are parsed only as the editor takes them in.
import { readMarkdown } from "./markdownReader";
import type { ReadMessage } from "./readOffThread";

self.onmessage = (event: MessageEvent<{ readonly id: number; readonly text: string }>) => {
  const { id, text } = event.data;
  const { blocks, units } = readMarkdown(text);
  const message: ReadMessage = { id, units: JSON.stringify(units), blocks: blocks.map((block) => JSON.stringify(block)) };
  self.postMessage(message);
};
