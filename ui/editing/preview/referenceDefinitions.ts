// A cheap and generous test for reference definitions ("[label]: /url"):
// they apply to the whole note, so a part of it that may hold one cannot be
// rendered on its own. A definition's label runs from its "[" to the first
// "]" after it that is not escaped, over lines if need be, and "]:" must
// follow; text where every "[" meets such a "]", and none of them is "]:",
// holds no definition.

const OPEN = 91; // [
const CLOSE = 93; // ]
const COLON = 58;
const BACKSLASH = 92;

/** Whether `text` could hold (the start of) a reference definition. */
export function mayDefineReference(text: string): boolean {
  // Whether some "[" has met no "]" yet.
  let open = false;
  for (let at = 0; at < text.length; at++) {
    const code = text.charCodeAt(at);
    if (code === OPEN) {
      open = true;
    } else if (code === CLOSE) {
      if (text.charCodeAt(at + 1) === COLON) return true;
      if (text.charCodeAt(at - 1) !== BACKSLASH) open = false;
    }
  }
  return open;
}
