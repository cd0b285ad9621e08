import type { WorkspaceState } from "../../state/workspaceState";

/** The preview shows beside the Markdown editor only; the visual editor keeps the preference as it is. */
export function previewIsShown(state: WorkspaceState): boolean {
  return state.preferences.previewOn && state.preferences.editorMode === "source";
}
