import type { ShellBridge } from "../state/bridge";
import type { DocumentStore } from "../state/documentStore";
import type { WorkspaceStore } from "../state/workspaceStore";

/**
 * The backend's events, window focus and close requests, inside the shell
 * only. Returns the way to stop listening; registrations that complete after
 * that are undone at once.
 */
export function listenToBackend(bridge: ShellBridge, workspace: WorkspaceStore, documents: DocumentStore): () => void {
  let listening = true;
  const removers: Array<() => void> = [];
  const register = (registration: Promise<() => void>) =>
    registration.then(
      (remove) => (listening ? removers.push(remove) : remove()),
      (error: unknown) => documents.report(error),
    );
  const destroyWindow = () => bridge.destroyWindow();
  const refresh = () => workspace.refresh();

  register(bridge.listen("notes-changed", (payload) => workspace.notesChanged(payload)));
  register(bridge.listen("workspace-activated", (payload) => void workspace.folderActivated(payload)));
  register(
    bridge.listen("watch-error", (payload) =>
      documents.report(`File watcher: ${String(payload)}. Use Refresh to recheck your notes.`),
    ),
  );
  // Asked by the system: the app must end, keeping a draft it cannot save.
  register(bridge.listen("request-close", () => void workspace.quit(destroyWindow)));
  // The close button: saving first; a failed save or a conflict keeps the window open.
  register(
    bridge.onCloseRequested((event) => {
      event.preventDefault();
      void workspace.closeWindow(destroyWindow);
    }),
  );
  window.addEventListener("focus", refresh);
  return () => {
    listening = false;
    window.removeEventListener("focus", refresh);
    for (const remove of removers.splice(0)) remove();
  };
}
