import { ChevronRight, Folder as FolderIcon, PanelLeftClose, PanelLeftOpen } from "lucide-react";
import { displayName } from "../notes/noteNames";
import { useDocument, useStores, useWorkspace } from "./stores";

export function TopBar() {
  const { workspace } = useStores();
  const folder = useDocument((state) => state.folder);
  const notePath = useDocument((state) => state.note?.path ?? null);
  const page = useWorkspace((state) => state.page);
  const sidebarVisible = useWorkspace((state) => state.sidebarVisible);
  const readerPath = useWorkspace((state) =>
    state.readerOpen ? (state.assetTarget?.path ?? notePath) : null,
  );
  const trail = page === "home" ? "Home" : page === "todos" ? "Todos" : readerPath !== null ? displayName(readerPath) : null;
  const tooltip = folder ? folder.path + (notePath !== null ? `/${notePath}` : "") : undefined;
  const SidebarIcon = sidebarVisible ? PanelLeftClose : PanelLeftOpen;
  return (
    <header className="topbar">
      {page === "notes" && (
        <button
          type="button"
          className="icon-button sidebar-toggle"
          aria-label="Toggle files sidebar"
          aria-pressed={sidebarVisible}
          onClick={() => workspace.toggleSidebar()}
        >
          <SidebarIcon size={16} aria-hidden="true" />
        </button>
      )}
      <div className="breadcrumb" title={tooltip}>
        <FolderIcon size={14} aria-hidden="true" />
        <span className="breadcrumb-folder">{folder?.name ?? "Fernleaf"}</span>
        {trail !== null && (
          <>
            <ChevronRight size={13} aria-hidden="true" />
            <strong>{trail}</strong>
          </>
        )}
      </div>
    </header>
  );
}
