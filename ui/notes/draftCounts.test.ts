import { describe, expect, it } from "vitest";
import { characterCount, wordCount } from "./draftCounts";

describe("draft counts", () => {
  const cases = [
    { text: "", words: 0, characters: 0 },
    { text: "\n\n\n", words: 0, characters: 3 },
    { text: " \t\u00A0\u3000 ", words: 0, characters: 5 },
    { text: "# Title\n\nSome *words* here.", words: 5, characters: 27 },
    { text: "  leading and trailing  ", words: 3, characters: 24 },
    { text: "ideographic\u3000space\u2003em", words: 3, characters: 20 },
    { text: "- [ ] task", words: 4, characters: 10 },
    { text: "emoji 🌿", words: 2, characters: 8 },
  ];
  for (const c of cases) {
    it(JSON.stringify(c.text), () => {
      expect(wordCount(c.text)).toBe(c.words);
      expect(characterCount(c.text)).toBe(c.characters);
    });
  }
});
