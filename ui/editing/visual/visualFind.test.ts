// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { FindController } from "../find/findController";
import { ManualClock } from "../find/testing/manualClock";
import { OFFSCREEN_FROM_SIZE } from "./offscreenBlocks";
import { closeSessions, openSession } from "./testing/openedSessions";
import { VisualFindTarget } from "./visualFind";
import type { VisualSession } from "./visualSession";

// Find and replace over the visual editor, on the real framework: positions
// in every kind of block, what replacing writes back to the note, and a long
// note whose far blocks are not drawn.

afterEach(closeSessions);

async function findIn(body: string) {
  const { session, root } = await openSession(body);
  const clock = new ManualClock();
  const find = new FindController(clock);
  find.attach(session.findTarget());
  session.view.setProps({ dispatchTransaction: (tr) => {
    session.view.updateState(session.view.state.apply(tr));
    if (tr.docChanged) find.documentChanged();
  } });
  const search = (text: string, replacement = "", regexp = false) => {
    find.open(true);
    find.setQuery({ text, regexp });
    find.setReplacement(replacement);
    clock.runAll();
    return find.store.getSnapshot();
  };
  return { session, root, find, clock, search };
}

/** The text of the current selection, as the find bar selects matches. */
function selectedText(session: VisualSession): string {
  const { from, to } = session.view.state.selection;
  return session.view.state.doc.textBetween(from, to, "|", "^");
}

// "wombat" in each kind of block, after inline nodes and marks that take
// positions of their own.
const EVERY_BLOCK = [
  "# A wombat heading",
  "",
  "Text ![pic](p.png) *em* `code` [link](https://example.com) wombat  ",
  "after a hard break wombat",
  "",
  "- [ ] a task for the wombat",
  "  - nested wombat",
  "",
  "| a | b |",
  "|---|---|",
  "| x | wombat |",
  "",
  "> quoted wombat",
  "",
  "```",
  "let wombat = 1;",
  "```",
  "",
].join("\n");

describe("finding in the visual editor", () => {
  it("finds a word in every kind of block, and selects exactly it", async () => {
    const { session, find, search } = await findIn(EVERY_BLOCK);
    expect(search("wombat").status).toBe("1 of 8");
    const seen: string[] = [];
    for (let step = 0; step < 8; step++) {
      seen.push(selectedText(session));
      find.next();
    }
    expect(seen).toEqual(Array(8).fill("wombat"));
    expect(find.store.getSnapshot().status).toBe("1 of 8");
  });

  it("finds a regular expression within one paragraph, not across two", async () => {
    const { search } = await findIn("one two\n\nthree four\n");
    expect(search("two\\s+three", "", true).status).toBe("No results");
    expect(search("t\\w+", "", true).status).toBe("1 of 2");
  });
});

describe("replacing in the visual editor", () => {
  // Written in ways the framework would not write them: they must stay so.
  const NOTE = [
    "Intro with a cat.",
    "",
    "- a dog",
    "- a cat",
    "",
    "| Pet   | Sound |",
    "|-------|-------|",
    "| dog   | woof  |",
    "",
    "_Stays_ as __written__ [[Wiki link]] #tag",
    "",
    "***",
    "",
    "Last cat, and another cat.",
    "",
  ].join("\n");

  it("changes only the blocks it replaces in, and one undo takes all of it back", async () => {
    const { session, find, search } = await findIn(NOTE);
    search("cat", "bird");
    find.replaceAll();
    expect(session.serializeBody()).toBe(NOTE.replaceAll("cat", "bird"));
    expect(find.store.getSnapshot().notice).toBe("Replaced 4 matches.");
    session.run({ kind: "undo" });
    expect(session.serializeBody()).toBe(NOTE);
  });

  it("replaces one match at a time, keeping the note's spelling around it", async () => {
    const { session, find, search } = await findIn(NOTE);
    search("dog", "fox");
    find.replace();
    find.replace();
    expect(session.serializeBody()).toBe(NOTE.replaceAll("dog", "fox"));
  });

  it("leaves the blocks kept exactly as written alone, counting them", async () => {
    // Few blocks with text are ever kept; here the target is told which are.
    const body = "A cat here.\n\nA kept cat, twice a cat.\n\nA cat there.\n";
    const { session } = await openSession(body);
    const target = new VisualFindTarget(session.view, (block) => block.textContent.includes("kept"));
    const find = new FindController(new ManualClock());
    find.attach(target);
    find.open(true);
    find.setQuery({ text: "cat" });
    find.setReplacement("dog");
    find.replaceAll();
    expect(session.serializeBody()).toBe("A dog here.\n\nA kept cat, twice a cat.\n\nA dog there.\n");
    expect(find.store.getSnapshot().notice).toBe(
      "Replaced 2 matches. 2 matches in parts kept exactly as written were left alone: edit them in Markdown mode.",
    );
  });
});

describe("a long note's blocks that are not drawn", () => {
  const LONG = Array.from({ length: 1800 }, (_, i) => `Paragraph ${i + 1} of a long note, long enough to wrap in a window.`).join("\n\n");

  it("counts their matches and draws the block of a match it goes to", async () => {
    expect(LONG.length).toBeGreaterThan(OFFSCREEN_FROM_SIZE);
    const { session, root, search } = await findIn(LONG);
    // Right after opening, before the note's later blocks are all taken in.
    expect(search("long note").status).toBe("1 of 1,800");
    expect(root.querySelectorAll(".ProseMirror > .offscreen-block").length).toBeGreaterThan(1500);

    expect(search("Paragraph 1700 ").status).toBe("1 of 1");
    expect(selectedText(session)).toBe("Paragraph 1700 ");
    const block = [...root.querySelectorAll(".ProseMirror > p")].find((p) => p.textContent?.startsWith("Paragraph 1700 "));
    expect(block?.querySelector(".find-match-current")?.textContent).toBe("Paragraph 1700 ");
  });
});
