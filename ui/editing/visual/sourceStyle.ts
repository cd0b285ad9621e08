// How a note writes the Markdown that has more than one spelling, read from
// its first use of each, so that blocks the visual editor writes afresh look
// like the rest of the note.

/** The Markdown writer's options for those spellings. */
export interface WritingStyle {
  bullet?: "-" | "*" | "+";
  bulletOther?: "-" | "*" | "+";
  bulletOrdered?: "." | ")";
  rule?: "-" | "*" | "_";
  fence?: "`" | "~";
}

const THEMATIC_BREAK = /^ {0,3}([-*_])(?:[ \t]*\1){2,}[ \t]*$/m;
const BULLET = /^[ \t>]*([-*+])[ \t]+\S/gm;
const ORDERED = /^[ \t>]*\d{1,9}([.)])[ \t]+\S/m;
const FENCE = /^[ \t>]*(`{3,}|~{3,})/m;

export function writingStyleOf(body: string): WritingStyle {
  const style: WritingStyle = {};
  const rule = THEMATIC_BREAK.exec(body);
  if (rule) style.rule = rule[1] as "-" | "*" | "_";
  for (let match = BULLET.exec(body); match; match = BULLET.exec(body)) {
    const end = body.indexOf("\n", match.index);
    const line = body.slice(match.index, end < 0 ? body.length : end);
    if (THEMATIC_BREAK.test(line.replace(/^[ \t>]*/, ""))) continue; // "- - -" is a rule
    style.bullet = match[1] as "-" | "*" | "+";
    style.bulletOther = style.bullet === "-" ? "*" : "-";
    break;
  }
  BULLET.lastIndex = 0;
  const ordered = ORDERED.exec(body);
  if (ordered) style.bulletOrdered = ordered[1] as "." | ")";
  const fence = FENCE.exec(body);
  if (fence) style.fence = fence[1][0] as "`" | "~";
  return style;
}
