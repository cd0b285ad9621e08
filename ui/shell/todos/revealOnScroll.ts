import { useEffect, useState, type RefObject } from "react";

/**
 * How many items of a long list to draw: `step` at first, `step` more each
 * time the marker after the last drawn item comes within a screen of the
 * scrolled area's view. Starts over whenever `resetKey` changes. Without
 * IntersectionObserver (tests) everything is drawn.
 */
export function useRevealOnScroll(
  step: number,
  resetKey: string,
  area: RefObject<HTMLElement | null>,
): { count: number; marker: (element: HTMLDivElement | null) => void } {
  const observable = typeof IntersectionObserver !== "undefined";
  const [count, setCount] = useState(step);
  const [countedFor, setCountedFor] = useState(resetKey);
  if (countedFor !== resetKey) {
    setCountedFor(resetKey);
    setCount(step);
  }
  // The marker comes and goes with the list's length: watched whenever it is there.
  const [marker, setMarker] = useState<HTMLDivElement | null>(null);
  useEffect(() => {
    if (!observable || !marker) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setCount((shown) => shown + step);
      },
      { root: area.current, rootMargin: "100% 0px" },
    );
    observer.observe(marker);
    return () => observer.disconnect();
    // Observed afresh after each growth, so a marker still in view grows the list again.
  }, [observable, step, area, marker, count]);
  return { count: observable ? count : Number.POSITIVE_INFINITY, marker: setMarker };
}
