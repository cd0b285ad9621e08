import { afterEach, describe, expect, it, vi } from "vitest";
import { renderPreviewBlocks } from "./preview";
import { PreviewWorkerState, type PreviewRequest } from "./previewProtocol";
import { PreviewRenderer, RENDER_AT_ONCE_LIMIT } from "./previewRenderer";

// A worker that runs the real worker's side, answering on a later task.
class FakeWorker {
  static made = 0;
  private readonly state = new PreviewWorkerState();
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: (() => void) | null = null;
  constructor() {
    FakeWorker.made++;
  }
  postMessage(request: PreviewRequest): void {
    const reply = this.state.answer(request);
    setTimeout(() => this.onmessage?.({ data: reply } as MessageEvent), 0);
  }
  terminate(): void {}
}

describe("PreviewRenderer", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("always ends showing the blocks of the latest text, long or short, through one worker", async () => {
    vi.stubGlobal("Worker", FakeWorker);
    const shown: string[][] = [];
    const renderer = new PreviewRenderer((blocks) => shown.push(blocks));
    const long = Array.from({ length: 4000 }, (_, i) => `Paragraph ${i} with some words.`).join("\n\n");
    expect(long.length).toBeGreaterThan(RENDER_AT_ONCE_LIMIT);
    const texts = [long, `# Top\n\n${long}`, `# Top\n\n${long.replace("Paragraph 2000", "Changed")}`, "short", `${long}\n\nEnd`];
    for (const text of texts) {
      renderer.render(text);
      await vi.waitFor(() => expect(shown.at(-1)).toEqual(renderPreviewBlocks(text)));
    }
    // Typed quickly: the texts wait for the worker, and only the newest is shown last.
    for (const text of texts) renderer.render(text);
    await vi.waitFor(() => expect(shown.at(-1)).toEqual(renderPreviewBlocks(texts.at(-1)!)));
    expect(FakeWorker.made).toBe(1);
    renderer.dispose();
  });
});
