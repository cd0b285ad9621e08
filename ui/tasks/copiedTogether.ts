/**
 * New copies of `strings`, made one after the other. The script engine never
 * moves a string: one made among a burst of garbage keeps the blocks it lies
 * in from being given back, and a piece cut from a longer string keeps that
 * whole string. Copies made in one go fill few blocks of their own. One text
 * written and read back is the engine's quickest way to make them.
 */
export function copiedTogether(strings: readonly string[]): string[] {
  return JSON.parse(JSON.stringify(strings)) as string[];
}
