import { ChevronRight, Folder as FolderIcon, PanelLeftClose, PanelLeftOpen } from "lucide-react";
import type { Page } from "./pages";
import type { Folder } from "./records";

export interface TopBarProps {
  page: Page;
  folder: Folder | null;
  /** The open note's path, for the tooltip. */
  notePath: string | null;
  /** What follows the folder name in bold, if anything. */
  trail: string | null;
  sidebarVisible: boolean;
  toggleSidebar: () => void;
}

export function TopBar({ page, folder, notePath, trail, sidebarVisible, toggleSidebar }: TopBarProps) {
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
          onClick={toggleSidebar}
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
