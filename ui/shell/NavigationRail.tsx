import { FileText, FolderOpen, House, ListTodo, type LucideIcon } from "lucide-react";
import logoUrl from "./logo.svg";
import type { Page } from "../state/pages";
import { useDocument, useStores, useWorkspace } from "./stores";

const PAGE_BUTTONS: ReadonlyArray<{ page: Page; label: string; Icon: LucideIcon }> = [
  { page: "home", label: "Home", Icon: House },
  { page: "notes", label: "Files", Icon: FileText },
  { page: "todos", label: "Todos", Icon: ListTodo },
];

export function NavigationRail({ hasOpenTasks, locked }: { hasOpenTasks: boolean; locked: boolean }) {
  const { workspace, insideShell } = useStores();
  const page = useWorkspace((state) => state.page);
  const busy = useDocument((state) => state.busy) || locked;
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
          disabled={busy}
          onClick={() => void workspace.navigate(target)}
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
        disabled={busy || !insideShell}
        onClick={() => void workspace.chooseFolder()}
      >
        <FolderOpen size={18} aria-hidden="true" />
      </button>
    </nav>
  );
}
