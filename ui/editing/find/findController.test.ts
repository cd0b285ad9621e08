import { describe, expect, it } from "vitest";
import { FindController, KEPT_MATCH_NOTICE } from "./findController";
import { COUNTING, NO_RESULTS } from "./findStatus";
import { ManualClock } from "./testing/manualClock";
import { TextFindTarget } from "./testing/textFindTarget";

// The find bar's behaviour over an editor of plain text: what it finds from
// where, what the count says and when, what replacing does, and what the
// editor is left with when the bar closes.

function setUp(text: string, kept: { from: number; to: number }[] = []) {
  const clock = new ManualClock();
  const find = new FindController(clock);
  const target = new TextFindTarget(text, kept);
  target.onChange = () => find.documentChanged();
  find.attach(target);
  const state = () => find.store.getSnapshot();
  const selected = () => target.text.slice(target.selected.from, target.selected.to);
  return { clock, find, target, state, selected };
}

describe("finding", () => {
  it("opens on the selected text, from where it is, and counts in the background", () => {
    const { clock, find, target, state, selected } = setUp("one cat, two cat, three cat");
    target.selected = { from: 13, to: 16 };
    find.open();
    expect(state()).toMatchObject({ open: true, query: { text: "cat" }, focus: { field: "find" } });
    expect(target.selected).toEqual({ from: 13, to: 16 });
    // Nothing is counted on the way.
    expect(state().status).toBe(COUNTING);
    clock.runAll();
    expect(state().status).toBe("2 of 3");
    expect(target.shown.list?.count).toBe(3);
    expect(target.shown.current).toEqual({ from: 13, to: 16 });
    expect(selected()).toBe("cat");
  });

  it("searches from where the bar opened as the query is typed, not from the last match shown", () => {
    const { clock, find, target, state } = setUp("ab x abc ab abcd");
    target.selected = { from: 3, to: 3 };
    find.open();
    find.setQuery({ text: "a" });
    expect(target.selected).toEqual({ from: 5, to: 6 });
    find.setQuery({ text: "ab" });
    find.setQuery({ text: "abcd" });
    expect(target.selected).toEqual({ from: 12, to: 16 });
    find.setQuery({ text: "ab" });
    clock.runAll();
    expect(target.selected).toEqual({ from: 5, to: 7 });
    expect(state().status).toBe("2 of 4");
  });

  it("goes forward and back through the matches, round the ends", () => {
    const { clock, find, target, state, selected } = setUp("A a. b\nA\nc a");
    find.open();
    find.setQuery({ text: "a", matchCase: true });
    clock.runAll();
    const visited: string[] = [];
    for (let step = 0; step < 4; step++) {
      visited.push(`${target.selected.from} ${state().status}`);
      find.next();
    }
    expect(visited).toEqual(["2 1 of 2", "11 2 of 2", "2 1 of 2", "11 2 of 2"]);
    // Back from the first, round to the last.
    expect(state().status).toBe("1 of 2");
    find.previous();
    expect(state().status).toBe("2 of 2");
    find.previous();
    expect(state().status).toBe("1 of 2");
    expect(selected()).toBe("a");
  });

  it("reaches matches beyond what is counted so far", () => {
    const text = Array.from({ length: 3000 }, (_, i) => `row ${i} needle`).join("\n");
    const { find, target, state, clock } = setUp(text);
    find.open();
    find.setQuery({ text: "needle" });
    for (let step = 0; step < 5; step++) find.next();
    expect(target.text.slice(0, target.selected.from)).toMatch(/row 5 $/);
    find.previous();
    find.previous();
    expect(target.text.slice(0, target.selected.from)).toMatch(/row 3 $/);
    clock.runAll();
    expect(state().status).toBe("4 of 3,000");
  });

  it("goes from where the caret was put, not from the last match, once the person moved it", () => {
    const { clock, find, target, state } = setUp("x 1 x 2 x 3 x");
    find.open();
    find.setQuery({ text: "x" });
    clock.runAll();
    target.selected = { from: 7, to: 7 };
    find.next();
    expect(target.selected.from).toBe(8);
    expect(state().status).toBe("3 of 4");
  });

  it("says so when nothing matches, and why for a regular expression that is not one", () => {
    const { clock, find, target, state } = setUp("nothing here");
    find.open();
    find.setQuery({ text: "zebra" });
    expect(state().status).toBe(NO_RESULTS);
    find.setQuery({ text: "(no", regexp: true });
    clock.runAll();
    expect(state().error).toMatch(/^Not a valid regular expression: ./);
    expect(state().status).toBe("");
    expect(target.shown).toEqual({ list: null, current: null });
    find.setQuery({ text: "(zebra)" });
    expect(state().error).toBe("");
    expect(state().status).toBe(NO_RESULTS);
  });

  it("closes with the focus back in the editor, the match selected and nothing highlighted", () => {
    const { clock, find, target, state, selected } = setUp("alpha beta gamma beta");
    find.open();
    find.setQuery({ text: "beta" });
    find.next();
    find.close();
    expect(state().open).toBe(false);
    expect(target.focused).toBe(true);
    expect(selected()).toBe("beta");
    expect(target.selected.from).toBe(17);
    expect(target.shown).toEqual({ list: null, current: null });
    expect(clock.pending).toBe(0);
  });

  it("counts again after an edit in the editor, once typing pauses", () => {
    const { clock, find, target, state } = setUp("cat cat");
    find.open();
    find.setQuery({ text: "cat" });
    clock.runAll();
    target.type("cat cat cat", 7);
    target.type("cat cat cat cat", 11);
    expect(state().status).toBe("1 of 2");
    clock.runAll();
    expect(state().status).toBe("4 of 4");
    expect(target.shown.list?.count).toBe(4);
  });
});

describe("replacing", () => {
  it("replaces the selected match and moves to the next, never into its own replacement", () => {
    const { clock, find, target, state } = setUp("cat and cat");
    find.open(true);
    find.setQuery({ text: "cat" });
    find.setReplacement("cats");
    find.replace();
    expect(target.text).toBe("cats and cat");
    expect(target.selected).toEqual({ from: 9, to: 12 });
    find.replace();
    expect(target.text).toBe("cats and cats");
    clock.runAll();
    expect(state().status).toBe("1 of 2");
  });

  it("first selects a match the caret has left, rather than replacing what is not shown selected", () => {
    const { find, target } = setUp("cat and cat");
    find.open(true);
    find.setQuery({ text: "cat" });
    find.setReplacement("dog");
    target.selected = { from: 4, to: 4 };
    find.replace();
    expect(target.text).toBe("cat and cat");
    expect(target.selected).toEqual({ from: 8, to: 11 });
  });

  it("replaces all in one change, with a regular expression's groups", () => {
    const { find, target, state } = setUp("2024-01-31 and 1999-12-01");
    let changes = 0;
    target.onChange = () => {
      changes++;
      find.documentChanged();
    };
    find.open(true);
    find.setQuery({ text: "(\\d+)-(\\d+)-(\\d+)", regexp: true });
    find.setReplacement("$3.$2.$1");
    find.replaceAll();
    expect(target.text).toBe("31.01.2024 and 01.12.1999");
    expect(changes).toBe(1);
    expect(state().notice).toBe("Replaced 2 matches.");
    expect(state().status).toBe(NO_RESULTS);
  });

  it("leaves matches in kept parts alone, counts them, and says so", () => {
    // "x" at 0, 4 and 8; the middle one lies in a part kept as written.
    const { clock, find, target, state } = setUp("x = x = x", [{ from: 3, to: 6 }]);
    find.open(true);
    find.setQuery({ text: "x" });
    find.setReplacement("y");
    find.replaceAll();
    expect(target.text).toBe("y = x = y");
    expect(state().notice).toBe(
      "Replaced 2 matches. 1 match in a part kept exactly as written was left alone: edit it in Markdown mode.",
    );
    clock.runAll();
    expect(state().status).toBe("1 of 1");

    // The first press selects the match left, the second tries it.
    find.replace();
    expect(target.selected).toEqual({ from: 4, to: 5 });
    find.replace();
    expect(target.text).toBe("y = x = y");
    expect(state().notice).toBe(KEPT_MATCH_NOTICE);
  });

  it("changes nothing while the editor takes no changes", () => {
    const { find, target } = setUp("cat");
    find.open(true);
    find.setQuery({ text: "cat" });
    find.setReplacement("dog");
    target.isEditable = false;
    find.replace();
    find.replaceAll();
    expect(target.text).toBe("cat");
  });
});
