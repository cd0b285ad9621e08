// Runs work for an element once it comes near the visible part of the page:
// a note's pictures are read and drawn as they are scrolled to, so that
// opening a note with many of them costs what opening it without them does.

// How far outside the view a picture starts to load, so it is there when scrolled to.
const AHEAD = "800px";
// A note just opened is drawn and settled first: work for what is in view
// waits this long after it comes into view.
const SETTLE_MS = 150;

let observer: IntersectionObserver | null = null;
const waiting = new Map<Element, () => void>();

function shared(): IntersectionObserver | null {
  if (typeof IntersectionObserver === "undefined") return null;
  observer ??= new IntersectionObserver(
    (entries) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue;
        const run = waiting.get(entry.target);
        observer?.unobserve(entry.target);
        waiting.delete(entry.target);
        if (run) setTimeout(() => entry.target.isConnected && run(), SETTLE_MS);
      }
    },
    { rootMargin: AHEAD },
  );
  return observer;
}

/** Calls `run` once `element` is near the view (at once where the page cannot tell); returns the cancel. */
export function whenNearView(element: Element, run: () => void): () => void {
  const watcher = shared();
  if (!watcher) {
    const timer = setTimeout(run);
    return () => clearTimeout(timer);
  }
  waiting.set(element, run);
  watcher.observe(element);
  return () => {
    waiting.delete(element);
    watcher.unobserve(element);
  };
}

/** Lets go of the elements waiting here that were taken off the page since: they never come into view. */
export function forgetDetached(): void {
  for (const element of waiting.keys()) {
    if (!element.isConnected) {
      waiting.delete(element);
      observer?.unobserve(element);
    }
  }
}
