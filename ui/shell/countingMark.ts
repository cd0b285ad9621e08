/** Shown for a task count while the first scan runs, where "0" would read as an answer. */
export const COUNTING_MARK = "…";
export const COUNTING_TITLE = "Still counting tasks";
