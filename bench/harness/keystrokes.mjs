// Key presses in the real window, timed in the page: the keystroke timing
// that the editor and workspace benchmarks share.

import { sleep, waitFor } from "../../tests/e2e/harness/app.mjs";
import { KEY } from "../../tests/e2e/harness/webdriver.mjs";

// The first samples of a series warm the JIT and are dropped.
export const WARM_UP = 3;

// Installed once per page (run it with app.session.execute): measures every
// "x" keydown and every press on the preview toggle. The keydown event's
// timeStamp is when the web view created the event, so time spent queued
// behind earlier work counts. Each sample holds `dom` (the page's own work:
// until a mutation observer sees React's commit of the new text, as the
// footer's character count or the preview panel changing) and `frame` (on
// every animation frame the probe, the editor's first line or the preview's
// first block, is checked for one more "x"; in the frame where it is there a
// message is posted, and its handler runs once that frame's style, layout and
// paint are done).
export const RECORDER = `
  if (window.__bench) return;
  const bench = (window.__bench = { probe: "editor", keys: [], openings: [] });
  const leadingXs = (element) => (element ? /^x*/.exec(element.textContent)[0].length : -1);
  const probes = {
    editor: () => leadingXs(document.querySelector(".cm-content .cm-line")),
    preview: () => leadingXs(document.querySelector(".markdown-preview > *")),
  };
  const measure = (start, watched, isShown, samples) => {
    const sample = {};
    const observer = new MutationObserver(() => {
      sample.dom = performance.now() - start;
      observer.disconnect();
    });
    observer.observe(watched, { childList: true, characterData: true, subtree: true });
    const poll = () => {
      if (!isShown()) return requestAnimationFrame(poll);
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        sample.frame = performance.now() - start;
        observer.disconnect();
        samples.push(sample);
      };
      channel.port2.postMessage(null);
    };
    requestAnimationFrame(poll);
  };
  addEventListener("keydown", (event) => {
    if (event.key !== "x") return;
    const probe = probes[bench.probe];
    const before = probe();
    measure(event.timeStamp, document.querySelector(".document-footer"), () => probe() > before, bench.keys);
  }, true);
  addEventListener("click", (event) => {
    if (!event.target.closest(".preview-toggle") || document.querySelector(".preview-panel")) return;
    measure(event.timeStamp, document.querySelector(".document-panels"),
      () => document.querySelector(".markdown-preview > *") !== null, bench.openings);
  }, true);
`;

// While a long render blocks the page, WebDriver may give up on a script;
// the next poll simply asks again.
export async function samplesOf(app, list) {
  try {
    return await app.session.execute(`return window.__bench.${list}.slice()`);
  } catch {
    return [];
  }
}

export async function previewShown(app) {
  return app.session.execute("return document.querySelector('.preview-panel') !== null");
}

export async function settle(app, timeoutMs = 30000) {
  // The autosave after the last key, then the watcher's refresh of the note.
  await waitFor(async () => (await app.session.execute("return document.querySelector('.save-status')?.innerText.trim()")) === "Saved", {
    timeoutMs,
    what: "the note to be saved",
  });
  await sleep(1500);
}

// Presses "x" `count` times after WARM_UP unmeasured ones, each once the one
// before it has been measured (within `timeoutMs`) and `gapMs` later; after
// every `burst` keys (if given) it waits `pauseMs`, long enough for an
// autosave. Returns the measured samples, once the note is saved.
export async function typeKeys(app, probe, count, { gapMs = 60, burst = 0, pauseMs = 0, timeoutMs = 30000 } = {}) {
  await app.session.execute("window.__bench.probe = arguments[0]; window.__bench.keys = [];", probe);
  // The editor's content is far taller than the window, so it is focused
  // directly; the keys themselves are real.
  await app.session.execute("document.querySelector('.cm-content').focus()");
  await app.session.press(KEY.control, KEY.home);
  for (let i = 0; i < count + WARM_UP; i++) {
    await app.session.press("x");
    await waitFor(async () => (await samplesOf(app, "keys")).length > i, { timeoutMs, intervalMs: 5, what: "a keystroke" });
    await sleep(burst && (i + 1) % burst === 0 ? pauseMs : gapMs);
  }
  const samples = (await samplesOf(app, "keys")).slice(WARM_UP);
  await settle(app, timeoutMs);
  return samples;
}

// Opens `path` from the Files page's list in the Markdown editor, with the
// preview shown or hidden as asked.
export async function openNote(app, path, { preview = false } = {}) {
  await app.session.click(await app.session.find(`.document-card[title=${JSON.stringify(path)}]`));
  await waitFor(async () => (await app.session.execute("return document.querySelector('.notes-reader-path')?.innerText")) === path, {
    timeoutMs: 30000,
    what: `${path} to open`,
  });
  // Notes open in the visual editor unless the Markdown one was chosen before;
  // a long note takes a while there before the switch is taken.
  if ((await app.session.execute("return document.querySelector('.editor-mode button[aria-pressed=true]')?.innerText.trim()")) !== "Markdown") {
    await app.session.click(await app.session.findByXPath("//*[@class='editor-mode']/button[normalize-space()='Markdown']"));
  }
  await waitFor(() => app.session.execute("return !!document.querySelector('.cm-content .cm-line')").catch(() => false), {
    timeoutMs: 600000,
    what: "the Markdown editor",
  });
  if ((await previewShown(app)) !== preview) await app.session.click(await app.session.find(".preview-toggle"));
  await sleep(500);
}
