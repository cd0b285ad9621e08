import type { Text } from "@codemirror/state";
import { splitFrontMatter } from "../../notes/frontMatter";

// Front matter longer than this is not looked for (a note would not hold one).
const FRONT_MATTER_REACH = 65536;

/** How long the front matter at the start of `doc` is; 0 when it has none. */
export function frontMatterLength(doc: Text): number {
  return splitFrontMatter(doc.sliceString(0, Math.min(doc.length, FRONT_MATTER_REACH))).prefix.length;
}
