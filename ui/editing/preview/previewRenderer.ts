import { afterNextFrame } from "../afterNextFrame";
import { renderPreviewBlocks } from "./preview";
import { applyBlocksPatch, type PreviewReply } from "./previewProtocol";
import { type ChangedRange, changedRange, followedBy, type TextEdit } from "../../notes/textChange";

// Up to this length a note is rendered at once on every change, as it costs
// next to nothing; longer ones go to a worker, newest text first.
export const RENDER_AT_ONCE_LIMIT = 100_000;
// Without a worker, a long note is rendered once typing pauses this long.
const FALLBACK_PAUSE_MS = 150;

type Show = (blocks: string[]) => void;

/**
 * Turns each new text into preview blocks and hands them to `show`, always
 * ending with the blocks of the latest text; never more than one rendering
 * waits in the worker, and older results never replace newer ones.
 */
export class PreviewRenderer {
  private worker: Worker | null = null;
  private workerFailed = false;
  private requested = 0;
  private shown = 0;
  private inFlight: { id: number; text: string } | null = null;
  private waiting: { id: number; text: string } | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;
  // The newest reply whose blocks (`workerBlocks`) wait for the next frame.
  private replyToShow: number | null = null;
  // The worker's text after the messages posted so far, and its blocks after
  // the replies taken so far: each message carries only the change from these.
  private workerBlocks: string[] = [];
  // The last text asked for, and how it differs from the worker's text: each
  // step is added as it comes, so sending never compares two long texts.
  private latest = "";
  private sinceWorker: ChangedRange | null = null;

  constructor(private readonly show: Show) {}

  /** `edit`, when given, spares the search for what changed. */
  render(text: string, edit: TextEdit | null = null): void {
    const id = ++this.requested;
    clearTimeout(this.timer);
    const step = changedRange(this.latest, text, edit);
    if (step) this.sinceWorker = this.sinceWorker ? followedBy(this.sinceWorker, step, this.latest.length) : step;
    this.latest = text;
    if (text.length <= RENDER_AT_ONCE_LIMIT) {
      this.waiting = null;
      this.apply(id, renderPreviewBlocks(text));
      return;
    }
    const worker = this.ensureWorker();
    if (!worker) {
      this.timer = setTimeout(() => this.apply(id, renderPreviewBlocks(text)), FALLBACK_PAUSE_MS);
      return;
    }
    this.waiting = { id, text };
    this.sendWaiting();
  }

  dispose(): void {
    this.replyToShow = null;
    clearTimeout(this.timer);
    this.worker?.terminate();
    this.worker = null;
    this.waiting = null;
  }

  // A worker's blocks are shown once the window has drawn what the keystroke
  // changed in the editor, so the preview's layout never delays that frame;
  // replies that arrive meanwhile are shown together.
  private showAfterPaint(id: number): void {
    const scheduled = this.replyToShow !== null;
    this.replyToShow = id;
    if (scheduled) return;
    afterNextFrame(() => {
      if (this.replyToShow === null) return;
      const newest = this.replyToShow;
      this.replyToShow = null;
      this.apply(newest, this.workerBlocks);
    });
  }

  private apply(id: number, blocks: string[]): void {
    if (id <= this.shown) return;
    this.shown = id;
    this.show(blocks);
  }

  private sendWaiting(): void {
    if (this.inFlight || !this.waiting || !this.worker) return;
    this.inFlight = this.waiting;
    const { from, toOld, toNew } = this.sinceWorker ?? { from: 0, toOld: 0, toNew: 0 };
    this.worker.postMessage({ id: this.waiting.id, from, to: toOld, insert: this.waiting.text.slice(from, toNew) });
    this.sinceWorker = null;
    this.waiting = null;
  }

  private ensureWorker(): Worker | null {
    if (this.worker || this.workerFailed) return this.worker;
    try {
      const worker = new Worker(new URL("./previewWorker.ts", import.meta.url), { type: "module" });
      worker.onmessage = (event: MessageEvent<PreviewReply>) => {
        this.inFlight = null;
        this.workerBlocks = applyBlocksPatch(this.workerBlocks, event.data);
        this.showAfterPaint(event.data.id);
        this.sendWaiting();
      };
      worker.onerror = () => this.fallBack();
      this.worker = worker;
    } catch {
      this.workerFailed = true;
    }
    return this.worker;
  }

  // A worker that cannot run: render here instead, for what is waiting and what comes.
  private fallBack(): void {
    const pending = this.waiting ?? this.inFlight;
    this.worker?.terminate();
    this.worker = null;
    this.workerFailed = true;
    this.inFlight = null;
    this.waiting = null;
    if (pending) this.apply(pending.id, renderPreviewBlocks(pending.text));
  }
}
