import type { DocumentState, DocumentStore } from "./documentStore";

/** A store that follows the open note's folder, note and writes. */
export interface DocumentFollower {
  /** Starts following afresh; returns the way to stop (timers, requests in flight). */
  attach(): () => void;
  followDocuments(snapshot: DocumentState): void;
}

/**
 * The one place the stores are tied together: a single subscription to the
 * document store, handed to each follower in the order given, so no store
 * subscribes to another and the order of their updates is fixed.
 */
export function followDocuments(documents: DocumentStore, followers: readonly DocumentFollower[]): () => void {
  const stops = followers.map((follower) => follower.attach());
  const follow = () => {
    const snapshot = documents.getSnapshot();
    for (const follower of followers) follower.followDocuments(snapshot);
  };
  follow();
  const unsubscribe = documents.subscribe(follow);
  return () => {
    unsubscribe();
    for (const stop of stops.reverse()) stop();
  };
}
