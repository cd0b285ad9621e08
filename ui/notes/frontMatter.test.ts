import { describe, expect, it } from "vitest";
import { FOOTNOTE_NOTICE, footnoteNotice, splitFrontMatter } from "./frontMatter";

describe("splitFrontMatter", () => {
  const cases: Array<{ name: string; text: string; prefix: string }> = [
    { name: "YAML block", text: "---\ntitle: A\n---\nBody", prefix: "---\ntitle: A\n---\n" },
    { name: "empty inner line", text: "---\n\n---\nBody", prefix: "---\n\n---\n" },
    { name: "blank inner line", text: "---\n   \n---\nBody", prefix: "---\n   \n---\n" },
    { name: "two delimiter lines in a row", text: "---\n---\nBody", prefix: "" },
    { name: "thematic breaks around prose", text: "---\nJust prose.\n---\nMore", prefix: "" },
    { name: "prose with a key line", text: "---\nJust prose.\nkey: v\n---\nMore", prefix: "---\nJust prose.\nkey: v\n---\n" },
    { name: "quoted, dotted and hyphenated YAML key", text: "---\n'a.b-c' : 1\n---\n", prefix: "---\n'a.b-c' : 1\n---\n" },
    { name: "white space before the colon spans a line", text: "---\nkey\n: v\n---\nx", prefix: "---\nkey\n: v\n---\n" },
    { name: "indented key line", text: "---\n  key: v\n---\nx", prefix: "" },
    { name: "TOML bare key", text: '+++\ntitle = "A"\n+++\nBody', prefix: '+++\ntitle = "A"\n+++\n' },
    { name: "TOML key in single quotes", text: "+++\n'title' = 1\n+++\nBody", prefix: "" },
    { name: "TOML block with a YAML key", text: "+++\ntitle: A\n+++\nBody", prefix: "" },
    { name: "closing delimiter ends the text", text: "---\na: 1\n---", prefix: "---\na: 1\n---" },
    { name: "closing line with more after the delimiter", text: "---\na: 1\n--- x\nb", prefix: "" },
    { name: "closes at the first delimiter line", text: "---\na: 1\n---\nb\n---\n", prefix: "---\na: 1\n---\n" },
    { name: "mismatched delimiters", text: "---\na: 1\n+++\nb", prefix: "" },
    { name: "preceded by an empty line", text: "\n---\na: 1\n---\nb", prefix: "" },
    { name: "preceded by a byte-order mark", text: "\uFEFF---\na: 1\n---\nb", prefix: "" },
    { name: "opening line with trailing space", text: "--- \na: 1\n---\nb", prefix: "" },
    { name: "no block", text: "# Title\n", prefix: "" },
  ];
  for (const c of cases) {
    it(c.name, () => {
      const { prefix, body } = splitFrontMatter(c.text);
      expect(prefix).toBe(c.prefix);
      expect(prefix + body).toBe(c.text);
    });
  }
});

describe("footnoteNotice", () => {
  const cases: Array<{ name: string; text: string; notice: boolean }> = [
    { name: "definition at line start", text: "Text[^1]\n\n[^1]: Note", notice: true },
    { name: "definition with three spaces", text: "   [^a]: Note", notice: true },
    { name: "definition with four spaces", text: "    [^a]: Note", notice: false },
    { name: "reference only", text: "Text[^1] and more", notice: false },
    { name: "empty label", text: "[^]: Note", notice: false },
    { name: "label across lines", text: "[^a\nb]: Note", notice: false },
    { name: "definition inside front matter", text: "---\nx: 1\n[^a]: y\n---\nBody", notice: false },
    { name: "definition after front matter", text: "---\nx: 1\n---\n[^a]: y", notice: true },
  ];
  for (const c of cases) {
    it(c.name, () => {
      expect(footnoteNotice(c.text)).toBe(c.notice ? FOOTNOTE_NOTICE : null);
    });
  }
});
