// @vitest-environment jsdom
import { markdown } from "@codemirror/lang-markdown";
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { describe, expect, it } from "vitest";
import { headingPosition, revealHeadingInSource } from "./sourceHeadings";

const stateOf = (doc: string) => EditorState.create({ doc, extensions: [markdown()] });
// Time enough to parse a short note at once on a busy machine.
const AT_ONCE_MS = 10_000;

describe("headings in the Markdown editor", () => {
  it("finds the heading a link names as the preview shows it, never a code line or the front matter", () => {
    const cases = [
      { doc: "# Goals\n\ntext\n\n## Next *steps*: `Q3`!\n", heading: "next-steps-q3", at: "## Next" },
      { doc: "Intro\n\n## See [the plan](Plan%20B.md#Top)\n", heading: "See the plan", at: "## See" },
      { doc: "Budget\n======\n\nMoney.\n", heading: "budget", at: "Budget" },
      { doc: "```sh\n# Budget\n```\n\n    # Budget\n\n# Budget\n", heading: "Budget", at: "# Budget\n", last: true },
      { doc: "---\nbudget: 1\n---\n\nText\n\n# Budget: 1\n", heading: "Budget: 1", at: "# Budget: 1" },
      { doc: "# Budgets\n\n# Budget #\n", heading: "budget", at: "# Budget #" },
      { doc: "# Goals\n\nNo budget here.\n", heading: "Budget", at: null },
    ];
    for (const c of cases) {
      const expected = c.at === null ? null : c.last ? c.doc.lastIndexOf(c.at) : c.doc.indexOf(c.at);
      expect(headingPosition(stateOf(c.doc), c.heading, AT_ONCE_MS), c.doc).toBe(expected);
    }
  });

  it("parses a long note over several attempts, then finds its last heading", () => {
    const filler = Array.from({ length: 10_000 }, (_, i) => `Line ${i} with *some* text and a [link](n${i}.md).`).join("\n\n");
    const doc = `# Top\n\n${filler}\n\n## End\n`;
    const state = stateOf(doc);
    let attempts = 0;
    let found: number | null | undefined;
    do {
      found = headingPosition(state, "End", 1);
      attempts++;
    } while (found === undefined && attempts < 10_000);
    expect(found).toBe(doc.indexOf("## End"));
    expect(attempts).toBeGreaterThan(1);
  });

  it("puts the cursor on the heading", () => {
    const doc = "# Plan\n\nText.\n\n## Budget\n\nMoney.\n";
    const view = new EditorView({ state: stateOf(doc), parent: document.body });
    expect(headingPosition(view.state, "Plan", AT_ONCE_MS)).toBe(0);
    expect(revealHeadingInSource(view, "Budget")).toBe(true);
    expect(view.state.selection.main.head).toBe(doc.indexOf("## Budget"));
    expect(revealHeadingInSource(view, "Nowhere")).toBe(false);
    expect(view.state.selection.main.head).toBe(doc.indexOf("## Budget"));
    view.destroy();
  });
});
