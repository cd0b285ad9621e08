import { afterEach, describe, expect, it, vi } from "vitest";
import { renderPreviewBlocks } from "./preview";
import {
  applyBlocksPatch,
  applyTextPatch,
  blocksPatch,
  PreviewWorkerState,
  type PreviewRequest,
  textPatch,
} from "./previewProtocol";
import { PreviewRenderer, RENDER_AT_ONCE_LIMIT } from "./previewRenderer";

describe("what the window and the preview worker send each other", () => {
  it.each([
    ["", "# Title\n"],
    ["same", "same"],
    ["abc", ""],
    ["one two three", "one 2 three"],
    ["ab\u{1F642}cd", "ab\u{1F643}cd"],
    ["x\u{1F642}", "x\u{1F642}\u{1F642}"],
  ])("a text patch turns %j into %j", (before, after) => {
    expect(applyTextPatch(before, textPatch(before, after))).toBe(after);
  });

  it("sends only the blocks between the shared start and end, and they rebuild the list", () => {
    const before = Array.from({ length: 1000 }, (_, i) => `<p>${i}</p>`);
    const cases: string[][] = [
      before.map((block, i) => (i === 500 ? "<p>changed</p>" : block)),
      [...before.slice(0, 10), ...before.slice(11)],
      ["<h1>new</h1>", ...before],
      [],
      before,
    ];
    for (const after of cases) {
      const patch = blocksPatch(before, after);
      expect(applyBlocksPatch(before, patch)).toEqual(after);
    }
    expect(blocksPatch(before, cases[0]).blocks).toEqual(["<p>changed</p>"]);
  });
});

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
      await new Promise((resume) => setTimeout(resume, 0));
      expect(shown.at(-1)).toEqual(renderPreviewBlocks(text));
    }
    // Typed quickly: the texts wait for the worker, and only the newest is shown last.
    for (const text of texts) renderer.render(text);
    await vi.waitFor(() => expect(shown.at(-1)).toEqual(renderPreviewBlocks(texts.at(-1)!)));
    expect(FakeWorker.made).toBe(1);
    renderer.dispose();
  });
});
