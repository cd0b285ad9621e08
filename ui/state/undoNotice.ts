import { Store } from "./store";

/** How long an offer to undo stays. */
export const UNDO_SHOWN_MS = 8000;

export interface UndoOffer {
  readonly message: string;
  /** Absent when there is no way back (the trash did not keep it); the notice then only tells. */
  readonly undoable: boolean;
}

export interface UndoNoticeState {
  readonly offer: UndoOffer | null;
  /** An undo is being carried out. */
  readonly undoing: boolean;
}

/**
 * The one notice that offers to take back what was just done (a delete, a
 * tick), for a few seconds. A new offer replaces the last one.
 */
export class UndoNotice extends Store<UndoNoticeState> {
  private undoLast: (() => Promise<unknown>) | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;

  constructor(private readonly shownMs = UNDO_SHOWN_MS) {
    super({ offer: null, undoing: false });
  }

  offer(message: string, undo: (() => Promise<unknown>) | null): void {
    clearTimeout(this.timer);
    this.undoLast = undo;
    this.patch({ offer: { message, undoable: undo !== null }, undoing: false });
    this.timer = setTimeout(() => this.dismiss(), this.shownMs);
  }

  dismiss(): void {
    clearTimeout(this.timer);
    this.undoLast = null;
    if (this.state.offer !== null) this.patch({ offer: null, undoing: false });
  }

  /** Carries out the offered undo once; the notice goes whatever its outcome (a failure is told where it happens). */
  async undo(): Promise<void> {
    const undo = this.undoLast;
    if (!undo || this.state.undoing) return;
    this.undoLast = null;
    clearTimeout(this.timer);
    this.patch({ undoing: true });
    try {
      await undo();
    } finally {
      this.patch({ offer: null, undoing: false });
    }
  }
}
