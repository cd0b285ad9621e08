/**
 * A note shorter than this (in characters) is read on the page's thread,
 * which takes less than a trip to the worker, and its editor is made at once.
 */
export const SHORT_NOTE_BELOW = 20_000;
