import { FileText, FolderOpen, House, ListTodo, type LucideIcon } from "lucide-react";
import logoUrl from "./logo.svg";
import type { Page } from "./pages";

const PAGE_BUTTONS: ReadonlyArray<{ page: Page; label: string; Icon: LucideIcon }> = [
  { page: "home", label: "Home", Icon: House },
  { page: "notes", label: "Files", Icon: FileText },
  { page: "todos", label: "Todos", Icon: ListTodo },
];

export interface NavigationRailProps {
  page: Page;
  /** The store is busy or a task toggle runs. */
  locked: boolean;
  insideShell: boolean;
  hasOpenTasks: boolean;
  navigate: (page: Page) => void;
  chooseFolder: () => void;
}

export function NavigationRail({ page, locked, insideShell, hasOpenTasks, navigate, chooseFolder }: NavigationRailProps) {
  return (
    <nav className="navigation-rail" aria-label="Main navigation">
      <div className="rail-logo" title="Fernleaf">
        <img src={logoUrl} alt="" width={30} height={30} />
      </div>
      {PAGE_BUTTONS.map(({ page: target, label, Icon }) => (
        <button
          key={target}
          type="button"
          className="rail-button"
          title={label}
          aria-label={label}
          aria-current={page === target ? "page" : undefined}
          disabled={locked}
          onClick={() => navigate(target)}
        >
          <Icon size={18} aria-hidden="true" />
          {target === "todos" && hasOpenTasks && <span className="rail-dot" />}
        </button>
      ))}
      <button
        type="button"
        className="rail-button rail-folder"
        title="Open folder"
        aria-label="Open folder"
        disabled={locked || !insideShell}
        onClick={chooseFolder}
      >
        <FolderOpen size={18} aria-hidden="true" />
      </button>
    </nav>
  );
}
