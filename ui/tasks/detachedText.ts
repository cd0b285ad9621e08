/**
 * A copy of `text` that shares no memory with the string it came from. The
 * script engine keeps a whole string alive for as long as a piece cut from it
 * lives, and a string made among a burst of garbage keeps the block it lies in
 * from being given back: records kept for long hold copies instead.
 */
export function detached(text: string): string {
  return JSON.parse(JSON.stringify(text)) as string;
}
