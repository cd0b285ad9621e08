import { useSyncExternalStore } from "react";
import type { DocumentState, DocumentStore } from "./documentStore";

/** The store's current snapshot; the view re-renders when the store replaces it. */
export function useDocumentState(store: DocumentStore): DocumentState {
  return useSyncExternalStore(store.subscribe, store.getSnapshot);
}
