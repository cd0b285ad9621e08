// Renders the preview away from the window's thread, so typing in a long
// note never waits for it. Texts arrive, and blocks leave, as what changed
// since the last message (see previewProtocol.ts).
import { PreviewWorkerState, type PreviewRequest } from "./previewProtocol";

const state = new PreviewWorkerState();

self.onmessage = (event: MessageEvent<PreviewRequest>) => {
  self.postMessage(state.answer(event.data));
};
