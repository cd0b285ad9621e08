// What the find bar looks for, and the one matcher both editors search with,
// so that a query finds the same text in either.

export interface FindQuery {
  readonly text: string;
  readonly matchCase: boolean;
  readonly wholeWord: boolean;
  /** `text` is a JavaScript regular expression; the replacement may use $1, $& and \n. */
  readonly regexp: boolean;
}

export const EMPTY_QUERY: FindQuery = { text: "", matchCase: false, wholeWord: false, regexp: false };

export const INVALID_PATTERN = "Not a valid regular expression: ";

/** A match in one text: [from, to), never empty. */
export type Found = readonly [from: number, to: number];

const SYNTAX = /[\\^$.*+?()[\]{}|]/g;
const WORD_BEFORE = /[\p{L}\p{N}\p{M}_]$/u;
const WORD_AFTER = /^[\p{L}\p{N}\p{M}_]/u;

/** Whether text[from, to) is not a piece of a longer word: a word character at either edge has none beside it. */
function standsAlone(text: string, from: number, to: number): boolean {
  const startsWord = WORD_AFTER.test(text.slice(from, from + 2));
  if (startsWord && WORD_BEFORE.test(text.slice(Math.max(0, from - 2), from))) return false;
  const endsWord = WORD_BEFORE.test(text.slice(Math.max(from, to - 2), to));
  return !(endsWord && WORD_AFTER.test(text.slice(to, to + 2)));
}

/** A compiled query: finds its matches in a text, and writes the replacement for one. */
export class Matcher {
  private constructor(
    private readonly pattern: RegExp,
    private readonly sticky: RegExp,
    private readonly query: FindQuery,
  ) {}

  /** The matcher for `query`; an error message for a regular expression that is not one; null for nothing to find. */
  static of(query: FindQuery): Matcher | { readonly error: string } | null {
    if (query.text === "") return null;
    const source = query.regexp ? query.text : query.text.replace(SYNTAX, "\\$&");
    const flags = query.matchCase ? "mu" : "imu";
    try {
      return new Matcher(new RegExp(source, `g${flags}`), new RegExp(source, `y${flags}`), query);
    } catch (error) {
      return { error: INVALID_PATTERN + reasonOf(error) };
    }
  }

  /** The first match in `text` that starts at `from` or later. */
  next(text: string, from: number): Found | null {
    const pattern = this.pattern;
    let at = from;
    while (at <= text.length) {
      pattern.lastIndex = at;
      const found = pattern.exec(text);
      if (!found) return null;
      const start = found.index;
      const end = start + found[0].length;
      // An empty match (`^`, `a*`) has nothing to show or replace.
      if (end > start && (!this.query.wholeWord || standsAlone(text, start, end))) return [start, end];
      at = start + 1;
    }
    return null;
  }

  /** What replaces the match of `text` at [from, …): `template` as typed, or with a regular expression's groups put in. */
  replacement(text: string, from: number, template: string): string {
    if (!this.query.regexp) return template;
    this.sticky.lastIndex = from;
    const found = this.sticky.exec(text);
    return found ? expandTemplate(template, found) : template;
  }
}

function reasonOf(error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  // Engines put the pattern itself in front of the reason ("Invalid regular expression: /(/gmu: ...").
  return message.replace(/^Invalid regular expression:\s*(\/.*\/[a-z]*:\s*)?/is, "") || message;
}

/**
 * `template` with `$&` (the match), `$1`…`$99`, `$<name>`, `$$`, and the
 * escapes `\n`, `\t` and `\\` put in, as String.replace does for the dollars.
 */
export function expandTemplate(template: string, found: RegExpExecArray): string {
  return template.replace(/\$(\$|&|\d{1,2}|<([^>]*)>)|\\([nt\\])/g, (whole, dollar: string | undefined, name, escaped) => {
    if (escaped !== undefined) return escaped === "n" ? "\n" : escaped === "t" ? "\t" : "\\";
    if (dollar === "$") return "$";
    if (dollar === "&") return found[0];
    if (name !== undefined) return found.groups?.[name] ?? (found.groups ? "" : whole);
    // "$12" is group 12 when there is one, else group 1 followed by "2".
    const two = Number(dollar);
    if (dollar!.length === 2 && two < found.length && two > 0) return found[two] ?? "";
    const one = Number(dollar![0]);
    if (one > 0 && one < found.length) return (found[one] ?? "") + dollar!.slice(1);
    return whole;
  });
}
