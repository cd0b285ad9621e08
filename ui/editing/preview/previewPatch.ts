// Keeps the preview's DOM in step with a list of rendered blocks, replacing
// only the blocks that differ from the ones shown. The blocks sit in groups
// of at most CHUNK_BLOCKS, in plain wrappers that margins collapse through as
// through nothing: a changed block then costs the layout of its group and
// the placing of the groups, not the placing of every block of a long note
// (77 ms per keystroke for a 5 MiB note's 24,000 blocks).
import { sharedEnds } from "./previewProtocol";

export const CHUNK_BLOCKS = 64;

interface ShownBlock {
  readonly html: string;
  readonly nodes: readonly Node[];
}

interface Chunk {
  readonly element: HTMLElement;
  readonly blocks: readonly ShownBlock[];
}

/** What the preview shows, group by group. */
export type ShownPreview = readonly Chunk[];

const SEPARATOR = "fernleaf-block";

// All new blocks are parsed in one go (parsing them one by one makes opening a
// long note crawl), with a comment between blocks to tell their nodes apart.
function parse(blocks: readonly string[]): Node[][] {
  const template = document.createElement("template");
  template.innerHTML = blocks.join(`<!--${SEPARATOR}-->`);
  const nodes: Node[][] = [[]];
  for (const node of [...template.content.childNodes]) {
    if (node.nodeType === Node.COMMENT_NODE && (node as Comment).data === SEPARATOR) {
      nodes.push([]);
    } else {
      nodes[nodes.length - 1].push(node);
    }
  }
  return nodes;
}

function chunkOf(blocks: readonly ShownBlock[]): Chunk {
  const element = document.createElement("div");
  element.className = "preview-chunk";
  for (const block of blocks) element.append(...block.nodes);
  return { element, blocks };
}

/** Replaces the shown blocks in `host` by `next`; returns what is shown now. */
export function patchBlocks(host: HTMLElement, shown: ShownPreview, next: readonly string[]): ShownPreview {
  const old = shown.flatMap((chunk) => chunk.blocks);
  const { keep, keepEnd } = sharedEnds(
    old.map((block) => block.html),
    next,
  );
  if (keep === old.length && keep === next.length) return shown;
  const changedEnd = old.length - keepEnd;

  // The groups that hold a changed block, or the one an insertion goes into,
  // are made again; the others stay as they are.
  let first = 0;
  let start = 0;
  while (first < shown.length - 1 && start + shown[first].blocks.length <= keep) start += shown[first++].blocks.length;
  let last = first;
  let end = start + (shown[first]?.blocks.length ?? 0);
  while (last < shown.length - 1 && end < changedEnd) end += shown[++last].blocks.length;

  const added = next.slice(keep, next.length - keepEnd);
  const nodes = parse(added);
  const blocks = [
    ...old.slice(start, keep),
    ...added.map((html, index) => ({ html, nodes: nodes[index] })),
    ...old.slice(changedEnd, end),
  ];
  const rebuilt: Chunk[] = [];
  for (let at = 0; at < blocks.length; at += CHUNK_BLOCKS) rebuilt.push(chunkOf(blocks.slice(at, at + CHUNK_BLOCKS)));

  const after = shown[last + 1]?.element ?? null;
  for (const chunk of shown.slice(first, last + 1)) chunk.element.remove();
  const fragment = document.createDocumentFragment();
  fragment.append(...rebuilt.map((chunk) => chunk.element));
  host.insertBefore(fragment, after);
  return [...shown.slice(0, first), ...rebuilt, ...shown.slice(last + 1)];
}
