// The visual editor's reading of a note, off the window's thread. The reading
// goes back as JSON text: the window parses that faster than it takes in the
// same objects as a structured copy.
import { readMarkdown } from "./markdownReader";

self.onmessage = (event: MessageEvent<{ readonly id: number; readonly text: string }>) => {
  const { id, text } = event.data;
  self.postMessage({ id, read: JSON.stringify(readMarkdown(text)) });
};
