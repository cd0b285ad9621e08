// What the workspace benchmark watches inside the page. Moments that the
// bench compares with its own clock (process start, a file written on disk)
// are taken as epoch times: performance.timeOrigin + performance.now() here,
// the same sum in Node, corrected by the offset that `clockOffset` measures.
// A moment is "shown" when the frame that draws it is done: in the animation
// frame where the change is there a message is posted, and its handler runs
// once that frame's style, layout and paint are over.

const SHOWN = `
  const epoch = () => performance.timeOrigin + performance.now();
  // Calls done(epoch of the end of the first frame in which isThere() holds).
  const whenShown = (isThere, done, eachFrame = () => {}) => {
    const poll = () => {
      eachFrame();
      if (!isThere()) return requestAnimationFrame(poll);
      const channel = new MessageChannel();
      channel.port1.onmessage = () => done(epoch());
      channel.port2.postMessage(null);
    };
    requestAnimationFrame(poll);
  };
`;

// Texts that would tell the user, wrongly, that there is no folder or no note.
export const FALSE_EMPTY_TEXTS = [
  "No Markdown files yet",
  "Choose a folder to get started",
  "Select a folder to see",
  "No supported files here yet",
  "Open your folder",
];

// Start-up: when Home's "Recently changed" list first shows a note. Installed
// as soon as the page answers; `early` is false when the list was already
// there, so the moment was missed. Every frame until then is also checked for
// a false empty state.
export const STARTUP_PROBE = `
  ${SHOWN}
  if (window.__startup) return window.__startup.early;
  const content = () => document.querySelector(".recent-notes button") !== null;
  const state = (window.__startup = { early: !content(), shownAt: null, falseTexts: [] });
  const wrong = ${JSON.stringify(FALSE_EMPTY_TEXTS)};
  const lookForFalseTexts = () => {
    const text = document.body.textContent;
    for (const w of wrong) if (text.includes(w) && !state.falseTexts.includes(w)) state.falseTexts.push(w);
  };
  if (state.early) whenShown(content, (at) => (state.shownAt = at), lookForFalseTexts);
  return state.early;
`;

// Search: from the keydown that completes `word` in the search field until
// the frame that shows the results ("N matching supported files" after the
// list was seen loading). One sample per search, in window.__search.samples.
export const SEARCH_PROBE = `
  ${SHOWN}
  if (window.__search) return;
  const search = (window.__search = { word: null, samples: [], lastKey: 0 });
  const status = () => document.querySelector(".documents-status")?.textContent ?? "";
  addEventListener("keydown", (event) => {
    if (event.target.matches?.('input[aria-label="Search files"]')) search.lastKey = event.timeStamp;
  }, true);
  addEventListener("input", (event) => {
    if (!event.target.matches?.('input[aria-label="Search files"]') || event.target.value !== search.word) return;
    const start = search.lastKey;
    let loadingSeen = false;
    whenShown(
      () => loadingSeen && /^\\d+ matching supported files$/.test(status()) && document.querySelector(".documents-title h2")?.textContent.startsWith("Search results"),
      (at) => search.samples.push({ ms: at - performance.timeOrigin - start, status: status() }),
      () => { loadingSeen ||= status().startsWith("Checking"); },
    );
  }, true);
`;

// Autosave: every frame in which the save status turns to "Saved", as epoch
// times in window.__saves. Installed while a note is open (the status is
// watched by a mutation observer, so an idle window draws no extra frames).
export const SAVE_PROBE = `
  ${SHOWN}
  if (window.__saves) return;
  const saves = (window.__saves = []);
  const status = document.querySelector(".save-status");
  const saved = () => status.textContent.trim() === "Saved";
  let was = saved();
  new MutationObserver(() => {
    const now = saved();
    if (now && !was) whenShown(saved, (at) => saves.push(at));
    was = now;
  }).observe(status, { childList: true, characterData: true, subtree: true });
`;

// Preview catch-up: after a burst of "x" keys at the start of the note, from
// the last keydown until the frame whose preview's first block begins with
// the given number of "x". Resolves to the time in ms.
export const CATCH_UP_PROBE = `
  ${SHOWN}
  const [wanted, done] = arguments;
  const leadingXs = (element) => (element ? /^x*/.exec(element.textContent)[0].length : -1);
  whenShown(() => leadingXs(document.querySelector(".markdown-preview > *")) >= wanted,
    (at) => done(at - performance.timeOrigin - window.__bench.lastKey));
`;

// Remembers the timeStamp of the last keydown, for CATCH_UP_PROBE.
export const LAST_KEY = `
  if (window.__bench.lastKeyWatched) return;
  window.__bench.lastKeyWatched = true;
  addEventListener("keydown", (event) => { window.__bench.lastKey = event.timeStamp; }, true);
`;

// Page clock minus Node's clock, in ms, from the quickest of a few round
// trips (whose half length bounds the error).
export async function clockOffset(app) {
  let best = { rtt: Infinity, offset: 0 };
  for (let i = 0; i < 7; i++) {
    const before = performance.timeOrigin + performance.now();
    const page = await app.session.execute("return performance.timeOrigin + performance.now()");
    const after = performance.timeOrigin + performance.now();
    if (after - before < best.rtt) best = { rtt: after - before, offset: page - (before + after) / 2 };
  }
  return best;
}
