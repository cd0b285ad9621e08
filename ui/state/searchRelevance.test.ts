import { describe, expect, it } from "vitest";
import { visibleEntries } from "./documentOrder";
import type { Entry } from "./records";
import { byRelevance, markedPieces, queryWords } from "./searchRelevance";
import { entry } from "./testing/listedEntry";

const paths = (list: readonly Entry[]) => list.map((e) => e.path);

describe("search relevance", () => {
  // In the listing's order (by path), as the backend sends a search's results.
  const results = [
    entry("Callout-ja/Übersicht.md", 0, { snippet: "Ein Callout" }),
    entry("Callouts/Index.md"),
    entry("Guides/Using callouts.md"),
    entry("Guides/callout.md"),
    entry("Reference/Callouts.md"),
    entry("Reference/Formatting.md", 0, { snippet: "Use a callout to" }),
    entry("Reference/callouts-advanced.md"),
  ];

  it("ranks the name, its start, anywhere in it, then the path, then the content", () => {
    const cases = [
      {
        query: " Callouts ",
        order: ["Reference/Callouts.md", "Reference/callouts-advanced.md", "Guides/Using callouts.md", "Callouts/Index.md"],
        from: results.filter((e) => e.path.toLowerCase().includes("callouts")),
      },
      {
        query: "callout",
        order: [
          "Guides/callout.md",
          "Reference/Callouts.md",
          "Reference/callouts-advanced.md",
          "Guides/Using callouts.md",
          "Callout-ja/Übersicht.md",
          "Callouts/Index.md",
          "Reference/Formatting.md",
        ],
        from: results,
      },
    ];
    for (const c of cases) expect(paths(byRelevance(c.from, c.query)), c.query).toEqual(c.order);
  });

  it("puts the content matches with more matching lines first, equal ones in the listing's order", () => {
    const found = [
      entry("A.md", 0, { snippet: "one callout", matches: 1 }),
      entry("B.md", 0, { snippet: "callout", matches: 4 }),
      entry("C.md", 0, { snippet: "callout", matches: 2 }),
      entry("Callout.md"),
      entry("D.md", 0, { snippet: "callout", matches: 4 }),
      entry("E.md", 0, { snippet: "callout", matches: 1 }),
    ];
    expect(paths(byRelevance(found, "callout"))).toEqual(["Callout.md", "B.md", "D.md", "C.md", "A.md", "E.md"]);
  });

  it("keeps the listing's order without a search text, and when relevance is not the chosen order", () => {
    expect(paths(byRelevance(results, "   "))).toEqual(paths(results));
    expect(visibleEntries(results, null, false, "name", "callout")).toEqual(visibleEntries(results, null, false, "name"));
    expect(paths(visibleEntries(results, "Guides", false, "relevance", "callout"))).toEqual([
      "Guides/callout.md",
      "Guides/Using callouts.md",
    ]);
  });

  it("marks each of the search's words wherever it occurs, in any case", () => {
    const cases = [
      { text: "Using Callouts.md", query: "callout", marked: ["Callout"] },
      { text: "plan the PLAN, plan", query: "plan", marked: ["plan", "PLAN", "plan"] },
      { text: "Q3 budget plan", query: "plan  q3", marked: ["Q3", "plan"] },
      { text: "a.b (c)", query: "(c)", marked: ["(c)"] },
      { text: "nothing here", query: "callout", marked: [] },
      { text: "anything", query: "   ", marked: [] },
    ];
    for (const c of cases) {
      const pieces = markedPieces(c.text, queryWords(c.query));
      expect(pieces.map((p) => p.text).join(""), c.text).toBe(c.text);
      expect(pieces.filter((p) => p.match).map((p) => p.text), c.text).toEqual(c.marked);
    }
  });
});
