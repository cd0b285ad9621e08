// Renders the preview away from the window's thread, so typing in a long
// note never waits for it.
import { renderPreviewBlocks } from "./preview";

self.onmessage = (event: MessageEvent<{ id: number; text: string }>) => {
  const { id, text } = event.data;
  self.postMessage({ id, blocks: renderPreviewBlocks(text) });
};
