// @vitest-environment jsdom
import { TextSelection } from "@milkdown/kit/prose/state";
import { afterEach, describe, expect, it } from "vitest";
import { closeSessions, openSession } from "./testing/openedSessions";
import type { VisualSession } from "./visualSession";

// Real-world notes opened, edited once and written back: the file must be
// the note itself with exactly the edit. Each fixture starts with the
// paragraph "Notes.", which is where the edit goes. In the "kept-" fixtures
// a block that the editor would write back with another meaning is shown
// and kept exactly as written instead.

const fixtures = Object.entries(
  import.meta.glob<string>("./fixtures/*.md", { query: "?raw", import: "default", eager: true }),
).map(([path, text]) => [path.slice("./fixtures/".length), text] as const);

async function open(body: string): Promise<VisualSession> {
  return (await openSession(body)).session;
}

afterEach(closeSessions);

describe("fixture notes", () => {
  it("are all there", () => {
    expect(fixtures.map(([name]) => name).sort()).toEqual([
      "code-first-item.md",
      "code.md",
      "html.md",
      "kept-empty-fence-and-nested-marks.md",
      "meeting-notes.md",
      "quotes-and-lists.md",
      "single-tilde-strike.md",
      "spelling-kept.md",
      "tables.md",
    ]);
  });

  it.each(fixtures)("%s: edited once, it is the note with exactly the edit", async (name, body) => {
    const session = await open(body);
    expect(session.serializeBody()).toBe(body);
    expect(session.blocksKeptAsWritten().size > 0).toBe(name.startsWith("kept-"));
    const { view } = session;
    const end = "Notes.".length + 1;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, end)).insertText(" Edited"));
    expect(session.serializeBody()).toBe(body.replace("Notes.", "Notes. Edited"));
  });
});
