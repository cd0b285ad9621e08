// Keeps the preview's DOM in step with a list of rendered blocks, replacing
// only the blocks that differ from the ones shown.

export interface ShownBlock {
  readonly html: string;
  readonly nodes: readonly Node[];
}

function build(html: string): Node[] {
  const template = document.createElement("template");
  template.innerHTML = html;
  return [...template.content.childNodes];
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
  const added = next.slice(prefix, next.length - suffix).map((html) => ({ html, nodes: build(html) }));
  for (const block of added) for (const node of block.nodes) host.insertBefore(node, after);
  return [...shown.slice(0, prefix), ...added, ...shown.slice(shown.length - suffix)];
}
