import { describe, expect, it } from "vitest";
import { expandTemplate, type FindQuery, INVALID_PATTERN, Matcher } from "./findQuery";
import { type Corpus, firstMatchFrom, lastMatchBefore, type Match, MatchCounter } from "./matchScan";

// The one matcher both editors search with: what a query finds, what its
// replacement writes, and how a document is counted and walked.

const query = (text: string, options: Partial<FindQuery> = {}): FindQuery => ({
  text,
  matchCase: false,
  wholeWord: false,
  regexp: false,
  ...options,
});

function matcherOf(q: FindQuery): Matcher {
  const compiled = Matcher.of(q);
  if (!(compiled instanceof Matcher)) throw new Error(`no matcher: ${JSON.stringify(compiled)}`);
  return compiled;
}

/** Every match of `q` in `text`, as the texts found with where they start. */
function found(text: string, q: FindQuery): string[] {
  const counter = new MatchCounter([{ text, from: 0 }], matcherOf(q));
  counter.run(Number.POSITIVE_INFINITY);
  const { froms, tos, count } = counter.list();
  return Array.from({ length: count }, (_, i) => `${froms[i]}:${text.slice(froms[i], tos[i])}`);
}

describe("what a query finds", () => {
  it.each<[string, string, FindQuery, string[]]>([
    ["ignores case unless asked", "Cat cat CAT", query("cat"), ["0:Cat", "4:cat", "8:CAT"]],
    ["matches case when asked", "Cat cat CAT", query("cat", { matchCase: true }), ["4:cat"]],
    ["folds case beyond ASCII", "ÉTÉ été Été", query("été"), ["0:ÉTÉ", "4:été", "8:Été"]],
    ["takes plain text literally", "a.b axb a.b", query("a.b"), ["0:a.b", "8:a.b"]],
    ["takes brackets and backslashes literally", "f(x) [y] a\\b", query("(x) [y] a\\"), ["1:(x) [y] a\\"]],
    [
      "keeps to whole words when asked",
      "cat concat cats cat_ cat. (cat)",
      query("cat", { wholeWord: true }),
      ["0:cat", "21:cat", "27:cat"],
    ],
    ["counts letters of any script as word", "café caféine xcafé", query("café", { wholeWord: true }), ["0:café"]],
    ["checks only the word edges of a query that ends in a sign", "a-b a-bc a-b-", query("a-b", { wholeWord: true }), ["0:a-b", "9:a-b"]],
    ["finds a regular expression", "a1 b22 c333", query("\\d+", { regexp: true }), ["1:1", "4:22", "8:333"]],
    ["anchors ^ and $ at each line", "one\ntwo\nthree", query("^t\\w+$", { regexp: true }), ["4:two", "8:three"]],
    ["skips what matches nothing", "axxb", query("x*", { regexp: true }), ["1:xx"]],
    ["joins a regular expression and whole words", "cat1 cat22 xcat3", query("cat\\d", { regexp: true, wholeWord: true }), ["0:cat1"]],
    ["finds across the lines of one text", "end.\nNext", query("\\.\\s+n", { regexp: true }), ["3:.\nN"]],
  ])("%s", (_, text, q, expected) => {
    expect(found(text, q)).toEqual(expected);
  });

  it("finds nothing to look for in an empty query", () => {
    expect(Matcher.of(query(""))).toBeNull();
  });

  it.each(["(", "[a-", "a{2,1}", "*"])("says why %j is not a regular expression, and takes it literally as text", (text) => {
    const compiled = Matcher.of(query(text, { regexp: true }));
    expect(compiled).not.toBeInstanceOf(Matcher);
    const { error } = compiled as { error: string };
    expect(error.startsWith(INVALID_PATTERN)).toBe(true);
    expect(error.length).toBeGreaterThan(INVALID_PATTERN.length);
    expect(found(`x${text}x`, query(text))).toEqual([`1:${text}`]);
  });
});

describe("what replaces a match", () => {
  const regexp = (pattern: string) => matcherOf(query(pattern, { regexp: true }));

  it.each<[string, string, string, string]>([
    ["puts in numbered groups", "(\\w+)@(\\w+)", "$2 at $1", "host at name"],
    ["puts in the whole match and a dollar", "\\w+@\\w+", "<$&> costs $$5", "<name@host> costs $5"],
    ["puts in named groups", "(?<user>\\w+)@\\w+", "user $<user>", "user name"],
    ["reads $10 as group 1 and a 0 when there is no group 10", "(\\w+)@", "$10", "name0"],
    ["leaves a group that is not there as typed", "(\\w+)@", "$3", "$3"],
    ["writes line breaks and tabs", "@", "\\n\\t\\\\", "\n\t\\"],
  ])("%s", (_, pattern, template, expected) => {
    const text = "mail name@host now";
    const [from, to] = regexp(pattern).next(text, 0)!;
    expect(regexp(pattern).replacement(text, from, template)).toBe(expected);
    expect(to).toBeGreaterThan(from);
  });

  it("writes plain text as typed, dollars and backslashes included", () => {
    expect(matcherOf(query("a")).replacement("a", 0, "$1 \\n $&")).toBe("$1 \\n $&");
  });

  it("expands a template against a match like String.replace does", () => {
    const match = /(a)(?<b>b)/.exec("xab")!;
    for (const template of ["$1$2", "$&-$$", "$<b>", "$0", "$9"]) {
      expect(expandTemplate(template, match)).toBe("ab".replace(/(a)(?<b>b)/, template));
    }
  });
});

describe("walking a document's matches", () => {
  // Three segments, as the visual editor gives its paragraphs: positions jump between them.
  const corpus: Corpus = [
    { text: "one cat", from: 1 },
    { text: "no match here", from: 10 },
    { text: "cat and cat", from: 25 },
  ];
  const cat = matcherOf(query("cat"));
  const at = (match: Match | null) => match && `${match.from}-${match.to}`;

  it.each<[string, number, string]>([
    ["from the start", 0, "5-8"],
    ["from the middle of a match, the next one", 6, "25-28"],
    ["from a match's start, that match", 25, "25-28"],
    ["past the last, the first again", 34, "5-8"],
  ])("finds the next %s", (_, position, expected) => {
    expect(at(firstMatchFrom(corpus, cat, position))).toBe(expected);
  });

  it.each<[string, number, string]>([
    ["before a position", 33, "25-28"],
    ["before the first, the last", 5, "33-36"],
    ["before the end", 1000, "33-36"],
  ])("finds the previous %s", (_, position, expected) => {
    expect(at(lastMatchBefore(corpus, cat, position))).toBe(expected);
  });

  it("never finds a match across two segments", () => {
    const split: Corpus = [
      { text: "ca", from: 1 },
      { text: "t", from: 5 },
    ];
    expect(firstMatchFrom(split, cat, 0)).toBeNull();
    expect(lastMatchBefore(split, cat, 10)).toBeNull();
  });

  it("finds nothing in an empty document", () => {
    expect(firstMatchFrom([], cat, 0)).toBeNull();
    expect(lastMatchBefore([], cat, 0)).toBeNull();
  });

  it("agrees with the count where matches overlap", () => {
    // "aa" in "aaaa" is two matches, as a scan from the start finds them.
    const text: Corpus = [{ text: "xx\naaaa", from: 0 }];
    const aa = matcherOf(query("aa"));
    expect(at(firstMatchFrom(text, aa, 4))).toBe("5-7");
    expect(at(lastMatchBefore(text, aa, 7))).toBe("5-7");
  });
});

describe("counting", () => {
  const text = Array.from({ length: 500 }, (_, i) => `line ${i} with a word and a Word`).join("\n");
  const word = matcherOf(query("word"));

  it("counts in slices to the same list as at once, and knows an index once it has passed it", () => {
    const whole = new MatchCounter([{ text, from: 0 }], word);
    whole.run(Number.POSITIVE_INFINITY);
    expect(whole.list().count).toBe(1000);

    const sliced = new MatchCounter([{ text, from: 0 }], word);
    let clock = 0;
    let slices = 0;
    // Every look at the clock finds the slice's time used up.
    while (!sliced.run(clock, () => ++clock)) slices++;
    expect(slices).toBeGreaterThan(5);
    expect(sliced.list()).toEqual(whole.list());

    const partial = new MatchCounter([{ text, from: 0 }], word);
    partial.run(0, () => 1);
    const listed = partial.list().count;
    const last = { from: partial.list().froms[listed - 1], to: partial.list().tos[listed - 1] };
    expect(partial.indexOf(last)).toBe(listed - 1);
    const later = { from: whole.list().froms[listed + 10], to: whole.list().tos[listed + 10] };
    expect(partial.indexOf(later)).toBeNull();
    expect(whole.indexOf(later)).toBe(listed + 10);
    expect(whole.indexOf({ from: 1, to: 3 })).toBeNull();
  });
});
