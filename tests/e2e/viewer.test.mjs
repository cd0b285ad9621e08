import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { waitFor } from "./harness/app.mjs";
import { inPage, launchOn, openFile, textOf } from "./harness/page.mjs";
import { letterPdf } from "./harness/pdf.mjs";
import { recordRequests } from "./harness/requestRecorder.mjs";

const pageText = (app) => textOf(app, ".pdf-toolbar .pdf-page-count");
const zoomText = (app) => textOf(app, ".pdf-toolbar .pdf-zoom");
const alertText = (app) => textOf(app, '.pdf-viewer [role="alert"]');

async function zoomTo(app, label) {
  while ((await zoomText(app)) !== label) {
    const direction = Number.parseInt(await zoomText(app)) > Number.parseInt(label) ? "Zoom out" : "Zoom in";
    await app.session.click(await app.session.find(`button[aria-label="${direction}"]`));
  }
}

// Which toolbar buttons can be pressed, by name.
const enabledButtons = (app) =>
  inPage(
    app,
    "return Object.fromEntries([...document.querySelectorAll('.pdf-toolbar button')].map((b) => [b.getAttribute('aria-label'), !b.disabled]))",
  );

// The drawn page: its labels, its size on screen and in device pixels, and
// whether the green block of the test PDFs was drawn at its top left.
const drawnPage = (app) =>
  inPage(
    app,
    `const canvas = document.querySelector('.pdf-viewer canvas');
     if (!canvas || canvas.hidden) return null;
     const [r, g, b] = canvas.getContext('2d').getImageData(Math.floor(canvas.width / 8), Math.floor(canvas.height / 16), 1, 1).data;
     return { label: canvas.getAttribute('aria-label'), cssWidth: canvas.getBoundingClientRect().width,
              width: canvas.width, height: canvas.height, green: g > r + 40 && g > b + 40 };`,
  );

async function waitForPage(app, label) {
  return waitFor(
    async () => {
      const page = await drawnPage(app);
      return page?.label === label && page.green ? page : null;
    },
    { timeoutMs: 20000, what: `${label} drawn` },
  );
}

describe("PDFs in the reader", () => {
  let app;
  before(async () => {
    app = await launchOn({
      "One page.pdf": letterPdf(1),
      // An opening script and a link over the whole page, neither of which may do anything.
      "Two pages.pdf": letterPdf(2, {
        catalog: "/OpenAction << /S /JavaScript /JS (window.__pdfRan = true; document.title = 'ran';) >>",
        annotations:
          "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 612 792] /Border [0 0 0] " +
          "/A << /S /URI /URI (http://127.0.0.1:9/away) >> >>]",
      }),
      "Broken.pdf": "%PDF-1.4\nthis is not a PDF at all\n",
    });
    await inPage(
      app,
      "window.__violations = []; document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(`${e.violatedDirective} ${e.blockedURI}`))",
    );
  });
  after(() => app?.close());

  test("the PDF library is loaded with the first PDF, and a one-page PDF has no page to move to", async () => {
    assert.equal(await inPage(app, "return typeof globalThis.pdfjsLib"), "undefined");
    await openFile(app, "One page.pdf");
    const page = await waitForPage(app, "PDF page 1");
    assert.equal(await inPage(app, "return typeof globalThis.pdfjsLib"), "object");
    assert.equal(await pageText(app), "Page 1 of 1");
    assert.deepEqual(await enabledButtons(app), {
      "Previous page": false,
      "Next page": false,
      "Zoom out": true,
      "Zoom in": true,
    });
    assert.equal(await zoomText(app), "100%");
    // The library, its worker and the drawing needed nothing the content security policy refuses.
    assert.deepEqual(await inPage(app, "return window.__violations"), []);
    // Drawn at the size it is shown, times the screen's pixel ratio.
    const ratio = await inPage(app, "return window.devicePixelRatio || 1");
    assert.equal(page.width, Math.floor(page.cssWidth * Math.min(ratio, 2)));
    await app.screenshot("viewer-pdf");
  });

  test("zooms between 50% and 300% in 25-point steps and redraws the page at that size", async () => {
    await openFile(app, "One page.pdf");
    const atFull = await waitForPage(app, "PDF page 1");
    const seen = [];
    while ((await enabledButtons(app))["Zoom out"]) {
      await app.session.click(await app.session.find('button[aria-label="Zoom out"]'));
      seen.push(await zoomText(app));
    }
    assert.deepEqual(seen, ["75%", "50%"]);
    await waitFor(async () => Math.abs((await drawnPage(app))?.cssWidth - atFull.cssWidth / 2) < 1, {
      what: "the page at half size",
    });
    seen.length = 0;
    while ((await enabledButtons(app))["Zoom in"]) {
      await app.session.click(await app.session.find('button[aria-label="Zoom in"]'));
      seen.push(await zoomText(app));
    }
    assert.deepEqual(seen, ["75%", "100%", "125%", "150%", "175%", "200%", "225%", "250%", "275%", "300%"]);
    assert.deepEqual(await enabledButtons(app), {
      "Previous page": false,
      "Next page": false,
      "Zoom out": true,
      "Zoom in": false,
    });
    await waitFor(async () => Math.abs((await drawnPage(app))?.cssWidth - atFull.cssWidth * 3) < 1, {
      what: "the page at three times the size",
    });
    await app.screenshot("viewer-pdf-300");
  });

  test("pages through a two-page PDF whose script and link do nothing", async () => {
    const href = await inPage(app, "return location.href");
    await openFile(app, "Two pages.pdf");
    await waitForPage(app, "PDF page 1");
    assert.equal(await pageText(app), "Page 1 of 2");
    // Each file opens afresh.
    assert.equal(await zoomText(app), "100%");
    await app.session.click(await app.session.find('button[aria-label="Next page"]'));
    await waitForPage(app, "PDF page 2");
    assert.equal(await pageText(app), "Page 2 of 2");
    const buttons = await enabledButtons(app);
    assert.deepEqual([buttons["Previous page"], buttons["Next page"]], [true, false]);

    await app.session.click(await app.session.find(".pdf-viewer canvas"));
    await new Promise((done) => setTimeout(done, 500));
    assert.equal(await inPage(app, "return location.href"), href);
    assert.equal(await inPage(app, "return typeof window.__pdfRan"), "undefined");
    assert.equal(await app.session.title(), "Fernleaf");
  });

  test("a refreshed file that changed starts again at page 1 and keeps the zoom", async () => {
    await openFile(app, "Two pages.pdf");
    await waitForPage(app, "PDF page 1");
    await app.session.click(await app.session.find('button[aria-label="Next page"]'));
    await zoomTo(app, "150%");
    await waitForPage(app, "PDF page 2");
    writeFileSync(join(app.sandbox.notes, "Two pages.pdf"), letterPdf(3));
    await app.session.click(await app.session.find(".notes-reader-header button.quiet-button"));
    await waitFor(async () => (await pageText(app)) === "Page 1 of 3", { what: "the changed file" });
    await waitForPage(app, "PDF page 1");
    assert.equal(await zoomText(app), "150%");
  });

  test("follows the width of the window", async () => {
    await openFile(app, "Two pages.pdf");
    await zoomTo(app, "100%");
    const innerWidth = () => inPage(app, "return document.querySelector('.pdf-scroll').clientWidth");
    const fitted = async () => {
      const page = await drawnPage(app);
      const expected = Math.max((await innerWidth()) - 48, 280);
      return page && Math.abs(page.cssWidth - expected) < 1 ? page.cssWidth : null;
    };
    await app.session.command("POST", "/window/rect", { width: 1400, height: 820 });
    const wide = await waitFor(fitted, { what: "the page fitted to the wide window" });
    await app.session.command("POST", "/window/rect", { width: 1000, height: 820 });
    const narrow = await waitFor(fitted, { what: "the page fitted to the narrower window" });
    assert.ok(narrow < wide, `${narrow} < ${wide}`);
  });

  test("a corrupt PDF says why it cannot be shown", async () => {
    await openFile(app, "Broken.pdf");
    const message = await waitFor(() => alertText(app), { what: "the failure" });
    assert.equal(message, "Could not display this PDF: Invalid PDF structure.");
    assert.equal(await pageText(app), "Page 1 of …");
    const buttons = await enabledButtons(app);
    assert.deepEqual([buttons["Previous page"], buttons["Next page"]], [false, false]);
    assert.equal(await inPage(app, "return document.querySelector('.pdf-viewer canvas')"), null);
  });
});

describe("images in the reader", () => {
  let app;
  let server;
  before(async () => {
    server = await recordRequests();
    const { origin } = server;
    const png = (size) => execFileSync("convert", ["-size", size, "xc:#88aa66", "png:-"]);
    app = await launchOn({
      "Photos/Small.png": png("40x30"),
      "Photos/Wide.png": png("4000x300"),
      "Drawing.svg":
        `<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" onload="top.__svgRan = true">` +
        `<script>top.__svgRan = true; top.document.title = "ran";</script>` +
        `<rect width="200" height="100" fill="#cde0c8"/>` +
        `<image href="${origin}/remote.png" width="50" height="50"/>` +
        `<use href="${origin}/sprites.svg#leaf"/>` +
        `</svg>`,
    });
  });
  after(async () => {
    await app?.close();
    server?.close();
  });

  // The shown image: its alternative text, its own size and its size on screen.
  const shownImage = () =>
    inPage(
      app,
      `const image = document.querySelector('.image-viewer img');
       if (!image || !image.complete || image.naturalWidth === 0) return null;
       const box = image.getBoundingClientRect();
       const area = image.parentElement.getBoundingClientRect();
       return { alt: image.alt, natural: [image.naturalWidth, image.naturalHeight], shown: [box.width, box.height],
                areaWidth: area.width - 48, source: image.src.slice(0, 22) };`,
    );

  test("a small image is shown at its own size, named by its file name", async () => {
    await openFile(app, "Photos/Small.png");
    const image = await waitFor(shownImage, { what: "the image" });
    assert.deepEqual(image, {
      alt: "Small.png",
      natural: [40, 30],
      shown: [40, 30],
      areaWidth: image.areaWidth,
      source: "data:image/png;base64,",
    });
    await app.screenshot("viewer-image-small");
  });

  test("a wide image is scaled down to fit, keeping its proportions", async () => {
    await openFile(app, "Photos/Wide.png");
    const image = await waitFor(async () => {
      const shown = await shownImage();
      return shown?.alt === "Wide.png" ? shown : null;
    }, { what: "the wide image" });
    assert.ok(Math.abs(image.shown[0] - image.areaWidth) < 1, `${image.shown[0]} fills ${image.areaWidth}`);
    assert.ok(Math.abs(image.shown[1] - (image.shown[0] * 300) / 4000) < 1, `height ${image.shown[1]}`);
    await app.screenshot("viewer-image-wide");
  });

  test("an SVG is a picture: its scripts never run and what it refers to is never fetched", async () => {
    await openFile(app, "Drawing.svg");
    const image = await waitFor(async () => {
      const shown = await shownImage();
      return shown?.alt === "Drawing.svg" ? shown : null;
    }, { what: "the drawing" });
    assert.deepEqual(image.natural, [200, 100]);
    assert.equal(await inPage(app, "return document.querySelectorAll('.image-viewer svg, .image-viewer object, iframe').length"), 0);
    await new Promise((done) => setTimeout(done, 800));
    assert.equal(await inPage(app, "return typeof window.__svgRan"), "undefined");
    assert.equal(await app.session.title(), "Fernleaf");
    assert.deepEqual(server.requests, []);
    await app.screenshot("viewer-svg");
  });
});
