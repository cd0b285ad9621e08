import { Store } from "../../state/store";
import { EMPTY_QUERY, type FindQuery } from "./findQuery";

export type FindField = "find" | "replace";

/** What the find bar shows. */
export interface FindBarState {
  readonly open: boolean;
  readonly replaceOpen: boolean;
  readonly query: FindQuery;
  readonly replacement: string;
  /** The position and the count ("3 of 12"), empty while there is nothing to find. */
  readonly status: string;
  /** Why the query finds nothing (a regular expression that is not one); empty when none. */
  readonly error: string;
  /** What the last replacement did; empty when there is nothing to say. */
  readonly notice: string;
  /** A field to give the keyboard focus to, with its text selected: a new value each time it is asked. */
  readonly focus: { readonly field: FindField } | null;
}

const CLOSED: FindBarState = {
  open: false,
  replaceOpen: false,
  query: EMPTY_QUERY,
  replacement: "",
  status: "",
  error: "",
  notice: "",
  focus: null,
};

export class FindBarStore extends Store<FindBarState> {
  constructor() {
    super(CLOSED);
  }
}
