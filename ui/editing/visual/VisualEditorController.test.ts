// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import type { FormatAction } from "./formatAction";
import { EMPTY_TOOLBAR_STATE } from "./toolbarState";
import { TextFindTarget } from "../find/testing/textFindTarget";
import { VisualEditorController, type CreateSession } from "./VisualEditorController";
import { VisualEditorStore } from "./visualEditorStore";
import type { VisualSession, VisualSessionSetup } from "./visualSession";

// The editor's life around the framework, with a stand-in for the editor:
// what reaches the store, what comes back in, and what happens when the view
// goes away while the editor is still being made.

const FRONT = "---\ntitle: Plan\n---\n";

/** Stands in for the framework's editor: records what it is asked, and reports changes when told. */
class FakeSession implements Partial<VisualSession> {
  body: string;
  readonly calls: string[] = [];
  destroyed = false;
  failSerialize: Error | null = null;
  failReplace: Error | null = null;

  constructor(readonly setup: VisualSessionSetup) {
    this.body = setup.body;
  }

  /** A change made in the editor: the document now serialises to `body`. */
  type(body: string): void {
    this.body = body;
    this.setup.onUpdate(true);
  }

  toolbarState = () => EMPTY_TOOLBAR_STATE;
  serializeBody = () => {
    if (this.failSerialize) throw this.failSerialize;
    return this.body;
  };
  replaceBody = (body: string) => {
    this.calls.push(`replace ${body}`);
    if (this.failReplace) throw this.failReplace;
    this.body = body;
    // Replacing the content is an update of the view like any other.
    this.setup.onUpdate(true);
  };
  run = (action: FormatAction) => {
    this.calls.push(action.kind === "link" ? `run link ${action.address}` : `run ${action.kind}`);
    return true;
  };
  repairSelection = () => void this.calls.push("repair");
  focus = () => void this.calls.push("focus");
  setEditable = () => undefined;
  findTarget = () => new TextFindTarget(this.body);
  destroy = async () => {
    this.destroyed = true;
  };
}

function setUp(text: string, { disabled = false } = {}) {
  const store = new VisualEditorStore();
  const changes: string[] = [];
  let settle!: { resolve: (session: FakeSession) => void; reject: (error: unknown) => void };
  let session: FakeSession | null = null;
  const create: CreateSession = (setup) =>
    new Promise((resolve, reject) => {
      session = new FakeSession(setup);
      settle = { resolve: () => resolve(session as unknown as VisualSession), reject };
    });
  const frames: Array<() => void> = [];
  const controller = new VisualEditorController(
    store,
    text,
    disabled,
    (changed) => changes.push(changed),
    create,
    (task) => frames.push(task),
  );
  const scroll = document.createElement("div");
  const unmount = controller.mount(scroll);
  return {
    store,
    changes,
    controller,
    scroll,
    unmount,
    session: () => session!,
    /** The browser draws a frame: what waited for it runs. */
    drawFrame: () => {
      for (const task of frames.splice(0)) task();
    },
    created: async () => {
      settle.resolve(session!);
      await Promise.resolve();
      await Promise.resolve();
    },
    failed: async (error: unknown) => {
      settle.reject(error);
      await Promise.resolve();
      await Promise.resolve();
    },
  };
}

describe("changes made in the editor", () => {
  it("reach the store once each, behind the front matter of the last known text; their echo changes nothing", async () => {
    const editor = setUp(`${FRONT}# Plan\n`);
    expect(editor.session().setup.body).toBe("# Plan\n");
    await editor.created();
    editor.session().type("# Plan!\n");
    editor.drawFrame();
    expect(editor.changes).toEqual([`${FRONT}# Plan!\n`]);

    editor.controller.setText(`${FRONT}# Plan!\n`);
    expect(editor.session().calls).toEqual([]);
    editor.session().setup.onUpdate(false);
    expect(editor.changes.length).toBe(1);
  });

  it("are not reported while the editor is still being made", () => {
    const editor = setUp("# Plan\n");
    editor.session().type("# Changed\n");
    editor.drawFrame();
    expect(editor.changes).toEqual([]);
  });

  it("of one frame reach the store once, after it is drawn; flushing passes a held change on at once", async () => {
    const editor = setUp("a\n");
    await editor.created();
    editor.session().type("ab\n");
    editor.session().type("abc\n");
    expect(editor.changes).toEqual([]);
    editor.drawFrame();
    expect(editor.changes).toEqual(["abc\n"]);

    editor.session().type("abcd\n");
    editor.controller.flush();
    expect(editor.changes).toEqual(["abc\n", "abcd\n"]);
    editor.drawFrame();
    expect(editor.changes.length).toBe(2);
  });

  it("still held when the view goes away are passed on first", async () => {
    const editor = setUp("a\n");
    await editor.created();
    editor.session().type("ab\n");
    editor.unmount();
    expect(editor.changes).toEqual(["ab\n"]);
  });

  it("that cannot be written as Markdown leave the store's text alone and show the failure", async () => {
    const editor = setUp("# Plan\n");
    await editor.created();
    editor.session().failSerialize = new Error("no handler for node foo");
    editor.session().type("ignored");
    editor.drawFrame();
    expect(editor.changes).toEqual([]);
    expect(editor.store.getSnapshot().error).toBe("The visual editor could not convert this change: no handler for node foo");
  });
});

describe("text from outside", () => {
  it("replaces the content without being reported back as an edit", async () => {
    const editor = setUp(`${FRONT}old\n`);
    await editor.created();
    editor.controller.setText(`---\ntitle: New\n---\nnew\n`);
    expect(editor.session().calls).toEqual(["replace new\n"]);
    expect(editor.changes).toEqual([]);
    // The next edit carries the new front matter.
    editor.session().type("newer\n");
    editor.drawFrame();
    expect(editor.changes).toEqual(["---\ntitle: New\n---\nnewer\n"]);
  });

  it("that arrives while the editor is being made is taken in at the end of its making", async () => {
    const editor = setUp("first\n");
    editor.controller.setText("second\n");
    expect(editor.session().calls).toEqual([]);
    await editor.created();
    expect(editor.session().calls).toEqual(["replace second\n"]);
    expect(editor.changes).toEqual([]);
    expect(editor.store.getSnapshot().ready).toBe(true);
  });

  it("that cannot be shown fails with the failure's text alone", async () => {
    const editor = setUp("first\n");
    await editor.created();
    editor.session().failReplace = new Error("Could not parse.");
    editor.controller.setText("second\n");
    expect(editor.store.getSnapshot().error).toBe("Could not parse.");
    expect(editor.changes).toEqual([]);
  });
});

describe("making the editor", () => {
  it("shows why the note could not be opened when making fails", async () => {
    const editor = setUp("x\n");
    await editor.failed(new Error("Unexpected token."));
    expect(editor.store.getSnapshot()).toMatchObject({
      ready: false,
      error: "This note could not be opened in the visual editor. Unexpected token.",
    });
  });

  it("after the view went away shows nothing, reports nothing and destroys the editor once it exists", async () => {
    const editor = setUp("x\n");
    expect(editor.scroll.childElementCount).toBe(1);
    expect(editor.session().setup.cancelled?.()).toBe(false);
    editor.unmount();
    expect(editor.scroll.childElementCount).toBe(0);
    expect(editor.session().setup.cancelled?.()).toBe(true);
    await editor.created();
    await Promise.resolve();
    expect(editor.session().destroyed).toBe(true);
    expect(editor.store.getSnapshot()).toMatchObject({ ready: false, error: "" });

    const failing = setUp("x\n");
    failing.unmount();
    await failing.failed(new Error("late"));
    expect(failing.store.getSnapshot().error).toBe("");
  });
});

describe("toolbar actions", () => {
  it("repair the selection, run, then give the editor the focus", async () => {
    const editor = setUp("x\n");
    editor.controller.run({ kind: "bold" });
    await editor.created();
    editor.controller.run({ kind: "bold" });
    expect(editor.session().calls).toEqual(["repair", "run bold", "focus"]);
  });

  it("do nothing while the editor is disabled", async () => {
    const editor = setUp("x\n", { disabled: true });
    await editor.created();
    editor.controller.run({ kind: "bold" });
    editor.controller.setDisabled(false);
    editor.controller.run({ kind: "italic" });
    expect(editor.session().calls).toEqual(["repair", "run italic", "focus"]);
  });

  it("link form: a refused address keeps the form open with the message; a good one is linked and closes it", async () => {
    const editor = setUp("x\n");
    await editor.created();
    editor.store.toggleLinkForm();
    editor.store.typeLinkAddress(" javascript:alert(1)");
    editor.controller.submitLink();
    expect(editor.store.getSnapshot().linkForm).toEqual({
      open: true,
      address: " javascript:alert(1)",
      error: "Enter a URL such as https://example.com/notes.",
    });
    expect(editor.session().calls).toEqual([]);

    editor.store.typeLinkAddress(" https://example.org/x ");
    editor.controller.submitLink();
    expect(editor.session().calls).toEqual(["repair", "run link https://example.org/x", "focus"]);
    expect(editor.store.getSnapshot().linkForm.open).toBe(false);
  });
});
