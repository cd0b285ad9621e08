import type { WorkspaceState } from "./workspaceState";

/** The window's view state as the parts of the workspace store see it: read whole, changed by patches. */
export interface WorkspaceSlice {
  getSnapshot(): WorkspaceState;
  patch(fields: Partial<WorkspaceState>): void;
}
