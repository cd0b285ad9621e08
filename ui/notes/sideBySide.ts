// Two versions of a note side by side, line against line, with the lines
// that differ marked: what a person reads to choose between a note and a
// sync tool's conflict copy of it.

import { diffLines } from "diff";

export interface SideLine {
  /** 1-based line number in its own version. */
  readonly number: number;
  readonly text: string;
  /** Only in this version (or changed in it). */
  readonly differs: boolean;
}

/** One row: a line of each side, or of one side only where the other has none there. */
export interface SideRow {
  readonly left: SideLine | null;
  readonly right: SideLine | null;
}

export interface SideBySide {
  readonly rows: readonly SideRow[];
  /** Rows where the versions differ. */
  readonly differing: number;
}

function linesOf(value: string): string[] {
  const lines = value.split("\n");
  if (lines[lines.length - 1] === "") lines.pop();
  return lines;
}

export function sideBySide(left: string, right: string): SideBySide {
  const rows: SideRow[] = [];
  let leftNumber = 0;
  let rightNumber = 0;
  let differing = 0;
  let removed: string[] = [];
  const flush = (added: string[]) => {
    const length = Math.max(removed.length, added.length);
    for (let i = 0; i < length; i++) {
      rows.push({
        left: i < removed.length ? { number: ++leftNumber, text: removed[i], differs: true } : null,
        right: i < added.length ? { number: ++rightNumber, text: added[i], differs: true } : null,
      });
      differing++;
    }
    removed = [];
  };
  for (const part of diffLines(left.replace(/\r\n?/g, "\n"), right.replace(/\r\n?/g, "\n"))) {
    const lines = linesOf(part.value);
    if (part.removed) {
      flush([]);
      removed = lines;
    } else if (part.added) {
      flush(lines);
    } else {
      flush([]);
      for (const text of lines) {
        rows.push({
          left: { number: ++leftNumber, text, differs: false },
          right: { number: ++rightNumber, text, differs: false },
        });
      }
    }
  }
  flush([]);
  return { rows, differing };
}
