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
