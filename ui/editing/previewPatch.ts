// Keeps the preview's DOM in step with a list of rendered blocks, replacing
// only the blocks that differ from the ones shown.

export interface ShownBlock {
  readonly html: string;
  readonly nodes: readonly Node[];
}

const SEPARATOR = "fernleaf-block";

// All new blocks are parsed in one go (parsing them one by one makes opening a
// long note crawl), with a comment between blocks to tell their nodes apart.
function build(blocks: readonly string[]): { nodes: Node[][]; fragment: DocumentFragment } {
  const template = document.createElement("template");
  template.innerHTML = blocks.join(`<!--${SEPARATOR}-->`);
  const fragment = template.content;
  const nodes: Node[][] = [[]];
  for (const node of [...fragment.childNodes]) {
    if (node.nodeType === Node.COMMENT_NODE && (node as Comment).data === SEPARATOR) {
      fragment.removeChild(node);
      nodes.push([]);
    } else {
      nodes[nodes.length - 1].push(node);
    }
  }
  return { nodes, fragment };
}

/** Replaces the shown blocks in `host` by `next`; returns what is shown now. */
export function patchBlocks(host: HTMLElement, shown: readonly ShownBlock[], next: readonly string[]): ShownBlock[] {
  let prefix = 0;
  const shorter = Math.min(shown.length, next.length);
  while (prefix < shorter && shown[prefix].html === next[prefix]) prefix++;
  let suffix = 0;
  while (suffix < shorter - prefix && shown[shown.length - 1 - suffix].html === next[next.length - 1 - suffix]) suffix++;

  const removed = shown.slice(prefix, shown.length - suffix);
  // The first node after the changed part; new blocks go before it.
  const after = shown.slice(shown.length - suffix).find((block) => block.nodes.length > 0)?.nodes[0] ?? null;
  for (const block of removed) for (const node of block.nodes) host.removeChild(node);
  const changed = next.slice(prefix, next.length - suffix);
  let added: ShownBlock[] = [];
  if (changed.length > 0) {
    const { nodes, fragment } = build(changed);
    added = changed.map((html, index) => ({ html, nodes: nodes[index] }));
    host.insertBefore(fragment, after);
  }
  return [...shown.slice(0, prefix), ...added, ...shown.slice(shown.length - suffix)];
}
