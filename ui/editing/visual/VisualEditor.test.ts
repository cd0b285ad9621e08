// @vitest-environment jsdom
import { act, createElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FOOTNOTE_NOTICE } from "../../notes/frontMatter";
import { TOO_LONG_NOTICE, VISUAL_EDITOR_LIMIT, VisualEditor, type VisualEditorProps } from "./VisualEditor";

// A creation that fails, for the one test of the failure's notice.
const creation = vi.hoisted(() => ({ failure: null as Error | null }));
vi.mock("./visualSession", async (importOriginal) => {
  const actual = await importOriginal<typeof import("./visualSession")>();
  return {
    ...actual,
    createVisualSession: (setup: Parameters<typeof actual.createVisualSession>[0]) =>
      creation.failure ? Promise.reject(creation.failure) : actual.createVisualSession(setup),
  };
});

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();

const TOOLBAR = [
  "Text style",
  "Bold",
  "Italic",
  "Strikethrough",
  "Inline code",
  "Insert link",
  "Bullet list",
  "Numbered list",
  "Task list",
  "Quote",
  "Code block",
  "Insert table",
  "Undo",
  "Redo",
];

let container: HTMLDivElement;
let root: Root;
const changes: string[] = [];
let sourceRequests = 0;

function show(props: Partial<VisualEditorProps>) {
  act(() =>
    root.render(
      createElement(VisualEditor, {
        text: "",
        disabled: false,
        onChange: (text) => changes.push(text),
        onSource: () => sourceRequests++,
        ...props,
      }),
    ),
  );
}

const $ = (css: string) => container.querySelector(css);
const controls = () => [...container.querySelectorAll(".format-toolbar > *:not(.format-divider)")] as HTMLElement[];

// The editor is made asynchronously; its updates land inside `act`.
async function settled(check: () => void) {
  await act(() => vi.waitFor(check, { timeout: 5000 }));
}

const editorShown = () => settled(() => expect($(".rich-scroll .ProseMirror") && !$(".rich-loading")).toBe(true));

beforeEach(() => {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  changes.length = 0;
  sourceRequests = 0;
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

describe("VisualEditor", () => {
  it("has the toolbar's controls in order, all disabled while the note opens", async () => {
    show({ text: "# Plan\n" });
    expect($(".rich-loading")?.textContent).toBe("Opening your note…");
    expect(controls().map((c) => c.getAttribute("aria-label"))).toEqual(TOOLBAR);
    expect(controls().every((c) => (c as HTMLButtonElement).disabled)).toBe(true);
    expect(container.querySelectorAll(".format-toolbar > .format-divider").length).toBe(3);
    expect(controls().filter((c) => c.hasAttribute("aria-pressed")).map((c) => c.getAttribute("aria-label"))).toEqual([
      "Bold",
      "Italic",
      "Strikethrough",
      "Inline code",
    ]);

    await editorShown();
    expect(controls().some((c) => (c as HTMLButtonElement).disabled)).toBe(false);
    expect(($(".format-select") as HTMLSelectElement).value).toBe("1");
    expect(changes).toEqual([]);

    show({ text: "# Plan\n", disabled: true });
    expect(controls().every((c) => (c as HTMLButtonElement).disabled)).toBe(true);
  });

  it("shows a note with footnotes as the preview with the notice, and comes back when they are gone", async () => {
    show({ text: "Claim.[^1]\n\n[^1]: Source.\n" });
    expect($(".rich-notice")?.getAttribute("role")).toBe("status");
    expect($(".rich-notice span")?.textContent).toBe(FOOTNOTE_NOTICE);
    expect($(".rich-editor > article.markdown-preview")?.textContent).toContain("Claim.");
    expect($(".format-toolbar")).toBeNull();

    act(() => ($(".rich-notice button") as HTMLButtonElement).click());
    expect(sourceRequests).toBe(1);

    show({ text: "Claim.\n" });
    expect($(".rich-notice")).toBeNull();
    await editorShown();
    expect($(".ProseMirror")?.textContent).toBe("Claim.");
    expect(changes).toEqual([]);
  });

  it("shows a note too long for it as the preview with the notice, whatever happens to its length later", () => {
    const long = `# Long\n\n${"word ".repeat(VISUAL_EDITOR_LIMIT / 5)}x\n`;
    show({ text: long });
    expect($(".rich-notice span")?.textContent).toBe(TOO_LONG_NOTICE);
    expect($(".format-toolbar")).toBeNull();
    show({ text: "# Long\n" });
    expect($(".rich-notice span")?.textContent).toBe(TOO_LONG_NOTICE);
  });

  it("keeps a failure until it is mounted again", async () => {
    creation.failure = new Error("The note was not read.");
    show({ text: "Some note.\n" });
    await settled(() =>
      expect($(".rich-notice span")?.textContent).toBe("This note could not be opened in the visual editor. The note was not read."),
    );
    creation.failure = null;
    show({ text: "Plain now.\n" });
    expect($(".rich-notice")).not.toBeNull();
    expect($(".rich-editor > article.markdown-preview")?.textContent).toContain("Plain now.");
  });
});
