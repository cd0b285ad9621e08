// The visual editor's reading of a note, off the window's thread.
import { readMarkdown } from "./markdownReader";

self.onmessage = (event: MessageEvent<{ readonly id: number; readonly text: string }>) => {
  const { id, text } = event.data;
  self.postMessage({ id, read: readMarkdown(text) });
};
