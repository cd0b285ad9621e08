import { documentKind } from "../../notes/documentKind";
import type { Entry } from "../records";

/** A listing entry as the backend sends it, its kind from the path; `more` sets the other fields. */
export function entry(path: string, modified = 1000, more: Partial<Entry> = {}): Entry {
  return {
    path,
    name: path.slice(path.lastIndexOf("/") + 1),
    modified,
    snippet: null,
    kind: documentKind(path) ?? "markdown",
    ...more,
  };
}
