import type { Node } from "@milkdown/kit/prose/model";

/** The top-level blocks of `after` that are not in `before`, by identity: [first, end). */
export function replacedBlocks(before: Node, after: Node): [number, number] {
  let start = 0;
  const shorter = Math.min(before.childCount, after.childCount);
  while (start < shorter && before.child(start) === after.child(start)) start++;
  let end = after.childCount;
  let endBefore = before.childCount;
  while (end > start && endBefore > start && before.child(endBefore - 1) === after.child(end - 1)) {
    end--;
    endBefore--;
  }
  return [start, end];
}

/** Where the top-level block `index` of `doc` starts (the document's end past the last). */
export function positionOfBlock(doc: Node, index: number): number {
  return index >= doc.childCount ? doc.content.size : doc.resolve(0).posAtIndex(index, 0);
}

const topLevelStartsOf = new WeakMap<Node, readonly number[]>();

/**
 * Whether `position` is where a top-level block of `doc` starts. Asked for
 * every block a view draws; resolving the position would scan the document's
 * blocks each time, so each document's block starts are listed once.
 */
export function startsTopLevelBlock(doc: Node, position: number): boolean {
  let starts = topLevelStartsOf.get(doc);
  if (!starts) {
    const list: number[] = [];
    doc.forEach((_, offset) => list.push(offset));
    topLevelStartsOf.set(doc, list);
    starts = list;
  }
  let low = 0;
  let high = starts.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (starts[middle] === position) return true;
    if (starts[middle] < position) low = middle + 1;
    else high = middle - 1;
  }
  return false;
}
