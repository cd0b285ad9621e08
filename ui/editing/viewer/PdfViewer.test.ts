// @vitest-environment jsdom
import { act, createElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Asset } from "../../state/records";
import { AssetViewer } from "./AssetViewer";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// ---- A stand-in for PDF.js, driven by the tests.

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  promise.catch(() => {});
  return { promise, resolve, reject };
}

interface Render {
  page: number;
  viewport: { width: number; height: number; scale: number };
  transform: number[] | undefined;
  done: Deferred<void>;
  cancel: ReturnType<typeof vi.fn>;
}

interface Opening {
  text: string;
  loaded: Deferred<unknown>;
  destroy: ReturnType<typeof vi.fn>;
}

const openings: Opening[] = [];
let renders: Render[] = [];

function fakeDocument(numPages: number, size = { width: 612, height: 792 }) {
  return {
    numPages,
    getPage: async (number: number) => ({
      getViewport: ({ scale }: { scale: number }) => ({ width: size.width * scale, height: size.height * scale, scale }),
      render: (params: { viewport: Render["viewport"]; transform?: number[] }) => {
        const done = deferred<void>();
        const cancel = vi.fn(() => {
          const error = new Error("Rendering cancelled, page " + number);
          error.name = "RenderingCancelledException";
          done.reject(error);
        });
        renders.push({ page: number, viewport: params.viewport, transform: params.transform, done, cancel });
        return { promise: done.promise, cancel };
      },
    }),
  };
}

vi.mock("./pdfLoader", () => ({
  loadPdfLibrary: async () => ({
    open: (bytes: Uint8Array) => {
      const opening = { text: new TextDecoder().decode(bytes), loaded: deferred<unknown>(), destroy: vi.fn(async () => {}) };
      openings.push(opening);
      return { promise: opening.loaded.promise, destroy: opening.destroy };
    },
  }),
}));

// ---- The page.

let container: HTMLDivElement;
let root: Root;
let areaWidth = 660;
let resized: (() => void) | null = null;
const getContext = vi.fn<() => object | null>(() => ({}));

const pdf = (text: string): Asset => ({ path: "docs/a.pdf", mime: "application/pdf", data: btoa(text) });

function show(asset: Asset): void {
  act(() => root.render(createElement(AssetViewer, { asset })));
}

// Lets every pending promise of the viewer run, and React commit what follows.
const settle = () => act(() => new Promise<void>((done) => setTimeout(done, 0)));

async function load(opening: Opening, document: unknown): Promise<void> {
  opening.loaded.resolve(document);
  await settle();
}

const text = (selector: string) => container.querySelector(selector)?.textContent ?? null;
const alert = () => text('[role="alert"]');
const canvas = () => container.querySelector<HTMLCanvasElement>("canvas.pdf-page");

function button(name: string): HTMLButtonElement {
  const found = container.querySelector<HTMLButtonElement>(`button[aria-label="${name}"]`);
  if (!found) throw new Error(`no button "${name}"`);
  return found;
}

const enabled = (...names: string[]) => names.map((name) => !button(name).disabled);

async function press(name: string): Promise<void> {
  act(() => button(name).click());
  await settle();
}

beforeEach(() => {
  openings.length = 0;
  renders = [];
  areaWidth = 660;
  getContext.mockImplementation(() => ({}));
  vi.stubGlobal(
    "ResizeObserver",
    class {
      constructor(callback: () => void) {
        resized = callback;
      }
      observe() {}
      disconnect() {
        resized = null;
      }
    },
  );
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockImplementation(() => areaWidth);
  HTMLCanvasElement.prototype.getContext = getContext as unknown as HTMLCanvasElement["getContext"];
  window.devicePixelRatio = 1;
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("opening a PDF", () => {
  it("shows the loading state, then the first page of the loaded document", async () => {
    show(pdf("one"));
    await settle();
    expect(text(".asset-message")).toBe("Loading PDF…");
    expect(text(".pdf-page-count")).toBe("Page 1 of …");
    expect(enabled("Previous page", "Next page")).toEqual([false, false]);

    await load(openings[0], fakeDocument(1));
    expect(openings[0].text).toBe("one");
    expect(text(".pdf-page-count")).toBe("Page 1 of 1");
    expect(enabled("Previous page", "Next page")).toEqual([false, false]);
    expect(canvas()?.getAttribute("aria-label")).toBe("PDF page 1");
    expect(container.querySelector(".asset-message")).toBeNull();
  });

  it("shows only the newest of two PDFs and destroys the superseded loading", async () => {
    show(pdf("first"));
    await settle();
    show(pdf("second"));
    await settle();
    expect(openings.map((o) => o.text)).toEqual(["first", "second"]);
    expect(openings[0].destroy).toHaveBeenCalled();

    await load(openings[1], fakeDocument(4));
    await load(openings[0], fakeDocument(9));
    expect(text(".pdf-page-count")).toBe("Page 1 of 4");
    expect(renders.length).toBe(1);
  });

  it.each([
    ["an unparsable document", "Invalid PDF structure."],
    ["a missing worker", "The PDF worker could not be started."],
  ])("reports %s and keeps the page buttons off", async (_, message) => {
    show(pdf("junk"));
    await settle();
    openings[0].loaded.reject(new Error(message));
    await settle();
    expect(alert()).toBe(`Could not display this PDF: ${message}`);
    expect(text(".pdf-page-count")).toBe("Page 1 of …");
    expect(enabled("Previous page", "Next page")).toEqual([false, false]);
    expect(canvas()).toBeNull();
  });

  it("reports data that is not Base64 without opening anything", async () => {
    show({ path: "a.pdf", mime: "application/pdf", data: "%%%not base64" });
    await settle();
    expect(alert()).toMatch(/^Could not display this PDF: .+/);
    expect(openings).toEqual([]);
  });

  it("starts another PDF at page 1 and keeps the zoom", async () => {
    show(pdf("first"));
    await settle();
    await load(openings[0], fakeDocument(3));
    await press("Next page");
    await press("Zoom in");
    expect(text(".pdf-page-count")).toBe("Page 2 of 3");

    show(pdf("second"));
    await settle();
    expect(text(".pdf-page-count")).toBe("Page 1 of …");
    await load(openings[1], fakeDocument(3));
    expect(text(".pdf-page-count")).toBe("Page 1 of 3");
    expect(text(".pdf-zoom")).toBe("125%");
    expect(renders.at(-1)?.page).toBe(1);
  });
});

describe("the toolbar", () => {
  it("moves between pages within the document", async () => {
    show(pdf("three"));
    await settle();
    await load(openings[0], fakeDocument(3));
    expect(enabled("Previous page", "Next page")).toEqual([false, true]);
    await press("Next page");
    await press("Next page");
    expect(text(".pdf-page-count")).toBe("Page 3 of 3");
    expect(enabled("Previous page", "Next page")).toEqual([true, false]);
    expect(canvas()?.getAttribute("aria-label")).toBe("PDF page 3");
    await press("Previous page");
    expect(text(".pdf-page-count")).toBe("Page 2 of 3");
    expect(renders.map((r) => r.page)).toEqual([1, 2, 3, 2]);
  });

  it("zooms from 100% down to 50% and up to 300% in 25-point steps", async () => {
    show(pdf("one"));
    await settle();
    await load(openings[0], fakeDocument(1));
    const seen: string[] = [];
    while (!button("Zoom out").disabled) {
      await press("Zoom out");
      seen.push(text(".pdf-zoom")!);
    }
    expect(seen).toEqual(["75%", "50%"]);
    expect(enabled("Zoom out", "Zoom in")).toEqual([false, true]);
    seen.length = 0;
    while (!button("Zoom in").disabled) {
      await press("Zoom in");
      seen.push(text(".pdf-zoom")!);
    }
    expect(seen).toEqual(["75%", "100%", "125%", "150%", "175%", "200%", "225%", "250%", "275%", "300%"]);
    expect(enabled("Zoom out", "Zoom in")).toEqual([true, false]);
    // The page was drawn at the fitted scale times the zoom: 612 units in 612 px at 100%.
    expect(renders.at(-1)?.viewport.scale).toBeCloseTo(3, 12);
  });
});

describe("rendering a page", () => {
  it("fits the page to the measured width and draws it sharp on a dense screen", async () => {
    areaWidth = 300;
    window.devicePixelRatio = 2;
    show(pdf("one"));
    await settle();
    await load(openings[0], fakeDocument(1));
    const [render] = renders;
    expect(render.viewport.scale).toBeCloseTo(280 / 612, 12);
    expect(render.transform).toEqual([2, 0, 0, 2, 0, 0]);
    const surface = canvas()!;
    expect([surface.width, surface.height]).toEqual([560, Math.floor(792 * (280 / 612) * 2)]);
    expect([surface.style.width, surface.style.height]).toEqual(["280px", `${792 * (280 / 612)}px`]);
  });

  it("draws without a transform at ratio 1", async () => {
    show(pdf("one"));
    await settle();
    await load(openings[0], fakeDocument(1));
    expect(renders[0].transform).toBeUndefined();
    expect(canvas()!.width).toBe(612);
  });

  it("re-renders on a resize and cancels the render it supersedes, silently", async () => {
    show(pdf("one"));
    await settle();
    await load(openings[0], fakeDocument(1));
    areaWidth = 948;
    act(() => resized?.());
    await settle();
    expect(renders[0].cancel).toHaveBeenCalled();
    expect(renders.map((r) => Math.round(r.viewport.width))).toEqual([612, 900]);
    expect(alert()).toBeNull();
    expect(canvas()!.hidden).toBe(false);
  });

  it("ignores a superseded render that fails late", async () => {
    show(pdf("one"));
    await settle();
    await load(openings[0], fakeDocument(2));
    await press("Next page");
    renders[0].done.reject(new Error("late failure"));
    await settle();
    expect(alert()).toBeNull();
  });

  it("shows a failed render in place of the page and tries again on the next page", async () => {
    show(pdf("two"));
    await settle();
    await load(openings[0], fakeDocument(2));
    renders[0].done.reject(new Error("Bad stream"));
    await settle();
    expect(alert()).toBe("Could not render this page: Bad stream");
    expect(canvas()!.hidden).toBe(true);
    expect(text(".pdf-page-count")).toBe("Page 1 of 2");

    await press("Next page");
    expect(alert()).toBeNull();
    expect(canvas()!.hidden).toBe(false);
    expect(renders.map((r) => r.page)).toEqual([1, 2]);
  });

  it("reports a surface without a 2D context, and tries again on a zoom change", async () => {
    getContext.mockImplementation(() => null);
    show(pdf("one"));
    await settle();
    await load(openings[0], fakeDocument(1));
    expect(alert()).toBe("Could not render this page: Canvas is unavailable.");
    getContext.mockImplementation(() => ({}));
    await press("Zoom in");
    expect(alert()).toBeNull();
    expect(renders.length).toBe(1);
  });

  it("cancels the render and destroys the document when the viewer goes away", async () => {
    show(pdf("one"));
    await settle();
    await load(openings[0], fakeDocument(1));
    act(() => root.render(null));
    expect(renders[0].cancel).toHaveBeenCalled();
    expect(openings[0].destroy).toHaveBeenCalled();
  });
});

describe("images", () => {
  it.each([
    { path: "photos/2024/Beach.JPG", mime: "image/jpeg", alt: "Beach.JPG" },
    { path: "Diagram.svg", mime: "image/svg+xml", alt: "Diagram.svg" },
    { path: "shots/", mime: "image/png", alt: "Image" },
  ])("shows $path as an image named $alt", ({ path, mime, alt }) => {
    show({ path, mime, data: "QUJD" });
    const image = container.querySelector(".image-viewer img")!;
    expect(image.getAttribute("src")).toBe(`data:${mime};base64,QUJD`);
    expect(image.getAttribute("alt")).toBe(alt);
    expect(container.querySelector(".pdf-viewer")).toBeNull();
    expect(container.querySelector("svg:not([aria-hidden])")).toBeNull();
  });
});
