import { Fragment, type Node } from "@milkdown/kit/prose/model";
import type { EditorState, Transaction } from "@milkdown/kit/prose/state";
import type { EditorView } from "@milkdown/kit/prose/view";
import type { KeptSource } from "./keptSource";
import type { OpeningSize } from "./markdownReader";
import { ADDS_BOXED_BLOCKS, OFFSCREEN_FROM_SIZE } from "./offscreenBlocks";

// Making the editor's view of every block of a long note at once holds the
// window for as long as the note is long. So a long note opens on its first
// blocks, and the others are added behind them a slice per task, as boxes
// away from the viewport. They are the very nodes read from the note, added
// outside the history and without the plugins' follow-up changes: adding
// them is not an edit. Whatever needs the whole note (writing it, finding in
// it, a key pressed) adds the rest at once first. A note read in parts has
// its later blocks added once they are read.

/**
 * A long note opens on its first top-level blocks: a few screens of them,
 * as a long note read in parts has them first.
 */
export const OPENING: OpeningSize = { blocks: 40, characters: 5000 };
/** How long one slice of added blocks may hold the window. */
const SLICE_MS = 12;
const FIRST_SLICE_BLOCKS = 100;

/** Applies a transaction without other plugins' appended transactions or filters. */
interface StateInternals {
  applyInner(tr: Transaction): EditorState;
}

export class LaterBlocks {
  /** The index in the whole document of the first block not added yet. */
  private next = 0;
  private perSlice = FIRST_SLICE_BLOCKS;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private view: EditorView | null = null;
  private whenAdded: (() => void) | null = null;
  /** True while blocks are being added: the editor's update is not a change of the note. */
  adding = false;
  /** Settles once every block is added, or adding stopped. */
  readonly added: Promise<void>;
  private settle: () => void = () => undefined;

  private constructor(private readonly source: KeptSource) {
    this.added = new Promise((resolve) => (this.settle = resolve));
  }

  /**
   * What the editor opens on: the whole document, or a long note's first
   * blocks and the rest to add. A note's length is told by its text, before
   * its nodes are made.
   */
  static split(source: KeptSource): { readonly opening: Node; readonly later: LaterBlocks | null } {
    if (!source.restToCome && (source.text.length < OFFSCREEN_FROM_SIZE || source.readCount <= OPENING.blocks)) {
      return { opening: source.doc, later: null };
    }
    const opening = source.opening(source.restToCome ? source.readCount : OPENING.blocks);
    const later = new LaterBlocks(source);
    later.next = opening.childCount;
    return { opening, later };
  }

  get pending(): boolean {
    return this.source.restToCome || this.next < this.source.readCount;
  }

  /** Adds the blocks to `view` a slice per task; `whenAdded` once all are there. */
  start(view: EditorView, whenAdded: () => void): void {
    this.view = view;
    this.whenAdded = whenAdded;
    this.schedule();
  }

  /** Adds every block not added yet, now. */
  addAll(): void {
    if (!this.view || !this.pending) return;
    this.add(this.source.blockCount - this.next);
  }

  /** No more blocks are added (the editor is closed, or shows other text). */
  stop(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.view = null;
    this.whenAdded = null;
    this.settle();
  }

  private schedule(): void {
    if (this.timer !== null) return;
    this.timer = setTimeout(() => {
      this.timer = null;
      if (!this.view || this.view.isDestroyed || !this.pending) return;
      if (this.source.restToCome) {
        void this.source.allRead.then(() => this.schedule());
        return;
      }
      const began = performance.now();
      const count = this.perSlice;
      this.add(count);
      const took = performance.now() - began;
      // As many blocks next time as fit the slice's time at this pace.
      this.perSlice = Math.max(20, Math.min(2000, Math.round((count * SLICE_MS) / Math.max(took, 1))));
      if (this.pending) this.schedule();
    }, 0);
  }

  private add(count: number): void {
    const view = this.view!;
    const blocks = this.source.blocks(this.next, this.next + count);
    const end = this.next + blocks.length;
    const { state } = view;
    const tr = state.tr
      .insert(state.doc.content.size, Fragment.fromArray(blocks))
      .setMeta("addToHistory", false)
      .setMeta(ADDS_BOXED_BLOCKS, true);
    this.adding = true;
    try {
      view.updateState((state as unknown as StateInternals).applyInner(tr));
    } finally {
      this.adding = false;
    }
    this.next = end;
    if (!this.pending) {
      const whenAdded = this.whenAdded;
      this.stop();
      whenAdded?.();
    }
  }
}
