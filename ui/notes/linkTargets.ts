// Where a link in a note leads: a relative address ("Notes/Plan.md#Goals",
// percent-encoded as Markdown writes it) or a wiki link's name ("Plan#Goals"),
// looked up among the files the folder's listing holds. The listing never
// holds symbolic links or files outside the folder, so those read as missing.
import { withoutNoteEnding } from "./noteNames";

/** What a link names, before it is looked up. */
export interface LinkAddress {
  /** "path": relative to the note, as written; "wiki": a name, found by the rule of wiki links. */
  readonly kind: "path" | "wiki";
  /** The file, without its "#heading"; "" names the note the link is in. */
  readonly target: string;
  readonly heading: string | null;
}

export type LinkResolution =
  | { readonly found: true; readonly path: string; readonly heading: string | null }
  | { readonly found: false; readonly target: string; readonly reason: "missing" | "outside" };

const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

function decoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/**
 * The note address an href holds, percent-decoded; null for a web address,
 * any other scheme, or a link that names no file ("" or "//host").
 */
export function pathAddressOf(href: string): LinkAddress | null {
  if (href === "" || SCHEME.test(href) || href.startsWith("//")) return null;
  const hash = href.indexOf("#");
  const target = decoded(hash < 0 ? href : href.slice(0, hash));
  const heading = hash < 0 ? null : decoded(href.slice(hash + 1));
  return { kind: "path", target, heading: heading === "" ? null : heading };
}

/** A wiki link's inner text, "Name#Heading|Shown text", as an address and the text to show. */
export function wikiAddressOf(inner: string): { address: LinkAddress; label: string } {
  const bar = inner.indexOf("|");
  const name = (bar < 0 ? inner : inner.slice(0, bar)).trim();
  const shown = bar < 0 ? "" : inner.slice(bar + 1).trim();
  const hash = name.indexOf("#");
  const target = (hash < 0 ? name : name.slice(0, hash)).trim();
  const heading = hash < 0 ? null : name.slice(hash + 1).trim() || null;
  const label = shown || (target === "" && heading ? heading : heading ? `${target} > ${heading}` : target);
  return { address: { kind: "wiki", target, heading }, label };
}

/** The inner text of a wiki link as written ("[[a|b]]" gives "a|b"), and whether it embeds ("![[a]]"). */
export function wikiInner(raw: string): { inner: string; embed: boolean } {
  const embed = raw.startsWith("!");
  return { inner: raw.slice(embed ? 3 : 2, -2), embed };
}

/** The listed paths, indexed once per listing for the lookups below. */
export class LinkIndex {
  private readonly exact = new Set<string>();
  private readonly folded = new Map<string, string>();
  // Lower-cased file name, and the same without a note ending, to the paths that carry it.
  private readonly byName = new Map<string, string[]>();

  constructor(paths: Iterable<string>) {
    for (const path of paths) {
      this.exact.add(path);
      const lower = path.toLowerCase();
      if (!this.folded.has(lower)) this.folded.set(lower, path);
      const name = lower.slice(lower.lastIndexOf("/") + 1);
      for (const key of new Set([name, withoutNoteEnding(name)])) {
        const list = this.byName.get(key);
        if (list) list.push(path);
        else this.byName.set(key, [path]);
      }
    }
  }

  /** `address` as written in the note at `from` (a relative path of the folder). */
  resolve(address: LinkAddress, from: string): LinkResolution {
    if (address.target === "") return { found: true, path: from, heading: address.heading };
    return address.kind === "wiki" ? this.resolveWiki(address) : this.resolvePath(address, from);
  }

  private resolvePath({ target, heading }: LinkAddress, from: string): LinkResolution {
    if (target.startsWith("/")) return { found: false, target, reason: "outside" };
    const directory = from.slice(0, from.lastIndexOf("/") + 1);
    const beside = joined(directory, target);
    if (beside === null) return { found: false, target, reason: "outside" };
    // Folders brought from other apps often write links from the folder's top
    // instead of from the note; those are tried second.
    for (const candidate of directory === "" ? [beside] : [beside, joined("", target)]) {
      if (candidate === null) continue;
      const path = this.listed(candidate) ?? this.listed(candidate + ".md");
      if (path) return { found: true, path, heading };
    }
    return { found: false, target, reason: "missing" };
  }

  // Case-insensitive like the apps such folders come from: the shortest path wins.
  private resolveWiki({ target, heading }: LinkAddress): LinkResolution {
    const wanted = target.toLowerCase().replace(/^\/+/, "");
    const slash = wanted.lastIndexOf("/");
    const name = wanted.slice(slash + 1);
    const candidates = (this.byName.get(name) ?? []).filter((path) => {
      if (slash < 0) return true;
      const lower = path.toLowerCase();
      return [lower, withoutNoteEnding(lower)].some((whole) => whole === wanted || whole.endsWith("/" + wanted));
    });
    const path = shortest(candidates);
    return path ? { found: true, path, heading } : { found: false, target, reason: "missing" };
  }

  private listed(candidate: string): string | undefined {
    return this.exact.has(candidate) ? candidate : this.folded.get(candidate.toLowerCase());
  }
}

/** `target` read from `directory` ("" or ending in "/"), "." and ".." applied; null when it climbs out. */
function joined(directory: string, target: string): string | null {
  const parts: string[] = [];
  for (const part of (directory + target).split("/")) {
    if (part === "" || part === ".") continue;
    if (part === "..") {
      if (parts.length === 0) return null;
      parts.pop();
    } else parts.push(part);
  }
  return parts.join("/");
}

function shortest(paths: readonly string[]): string | undefined {
  let best: string | undefined;
  let bestDepth = Infinity;
  for (const path of paths) {
    const depth = path.split("/").length;
    if (depth < bestDepth || (depth === bestDepth && best !== undefined && path.length < best.length)) {
      best = path;
      bestDepth = depth;
    }
  }
  return best;
}

/** The text a notice shows for a link that leads nowhere. */
export function unresolvedMessage(resolution: Extract<LinkResolution, { found: false }>): string {
  return resolution.reason === "outside"
    ? `Cannot open ${resolution.target}: it is outside this notes folder.`
    : `Cannot open ${resolution.target}: no such note in this folder.`;
}

/**
 * A heading's text folded for matching: "#Next Steps" from a wiki link and
 * "#next-steps" from an address both name the heading "Next steps".
 */
export function headingKey(text: string): string {
  return text
    .toLowerCase()
    .trim()
    .replace(/[^\p{L}\p{N}\s_-]/gu, "")
    .replace(/[\s-]+/g, "-");
}
