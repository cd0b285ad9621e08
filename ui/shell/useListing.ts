import { useEffect, useRef, useState } from "react";
import { errorText } from "./errorText";
import type { NotesApi } from "./notesApi";
import type { Entry, Folder } from "./records";

export const SEARCH_DELAY_MS = 220;

export interface ListingState {
  /** The whole folder: counts, tree, folder options, Home page. */
  allEntries: readonly Entry[];
  /** The files matching the current search. */
  listedEntries: readonly Entry[];
  warnings: readonly string[];
  error: string;
  loading: boolean;
}

const EMPTY: ListingState = { allEntries: [], listedEntries: [], warnings: [], error: "", loading: false };

/**
 * Lists the active folder whenever its record, the search text or the refresh
 * counter changes. Replies to a superseded request are dropped.
 */
export function useListing(api: NotesApi, folder: Folder | null, query: string, refreshCount: number): ListingState {
  const [listing, setListing] = useState(EMPTY);
  const [listedFolder, setListedFolder] = useState(folder?.path);
  const request = useRef(0);

  // A new folder starts from nothing, before its first listing arrives.
  if (listedFolder !== folder?.path) {
    setListedFolder(folder?.path);
    setListing(EMPTY);
  }

  useEffect(() => {
    const number = ++request.current;
    const current = () => request.current === number;
    if (!folder) {
      setListing((l) => ({ ...l, listedEntries: [], loading: false }));
      return;
    }
    setListing((l) => ({ ...l, loading: true }));
    const timer = setTimeout(
      async () => {
        try {
          const [found, whole] = await Promise.all([
            api.list(folder.path, query),
            query !== "" ? api.list(folder.path, "") : null,
          ]);
          if (!current()) return;
          setListing((l) => ({
            ...l,
            listedEntries: found.entries,
            allEntries: (whole ?? found).entries,
            warnings: found.warnings,
            error: "",
          }));
        } catch (error) {
          if (current()) setListing((l) => ({ ...l, error: errorText(error) }));
        } finally {
          if (current()) setListing((l) => ({ ...l, loading: false }));
        }
      },
      query !== "" ? SEARCH_DELAY_MS : 0,
    );
    return () => {
      clearTimeout(timer);
      request.current++;
    };
  }, [api, folder, query, refreshCount]);

  return listing;
}
