// What the window and the preview worker send each other for a long note:
// only what changed. Copying a 5 MiB text to the worker, and tens of
// thousands of rendered blocks back, on every keystroke cost the window's
// thread more than the rendering saved.
import { IncrementalPreview } from "./incrementalPreview";

/** The new text, as the part of the text sent before that it replaces. */
export interface TextPatch {
  readonly from: number;
  readonly to: number;
  readonly insert: string;
}

/** The new blocks: the first `keep` and the last `keepEnd` of the blocks sent before, and `blocks` between them. */
export interface BlocksPatch {
  readonly keep: number;
  readonly keepEnd: number;
  readonly blocks: readonly string[];
}

/** How many blocks at the start and, after those, at the end two lists share. */
export function sharedEnds(before: readonly string[], after: readonly string[]): { keep: number; keepEnd: number } {
  const shorter = Math.min(before.length, after.length);
  let keep = 0;
  while (keep < shorter && before[keep] === after[keep]) keep++;
  let keepEnd = 0;
  while (keepEnd < shorter - keep && before[before.length - 1 - keepEnd] === after[after.length - 1 - keepEnd]) keepEnd++;
  return { keep, keepEnd };
}

export function applyBlocksPatch(before: readonly string[], { keep, keepEnd, blocks }: BlocksPatch): string[] {
  return [...before.slice(0, keep), ...blocks, ...before.slice(before.length - keepEnd)];
}

export type PreviewRequest = { readonly id: number } & TextPatch;
export type PreviewReply = { readonly id: number } & BlocksPatch;

/** The worker's side: the text it was sent, and the blocks it sent back, kept through each change. */
export class PreviewWorkerState {
  private readonly preview = new IncrementalPreview();

  answer({ id, ...patch }: PreviewRequest): PreviewReply {
    return { id, ...this.preview.edit(patch) };
  }
}
