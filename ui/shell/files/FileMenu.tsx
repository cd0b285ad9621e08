import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from "react";
import { ContextMenu, type MenuItem, type MenuPlace } from "../ContextMenu";
import type { FileTarget } from "../../state/fileActions";
import { useStores, type Stores } from "../stores";

/** What a menu is about: a file, a folder, or the whole notes folder ("All folders"). */
export type MenuSubject = FileTarget | { readonly path: ""; readonly folder: true };

interface OpenMenu {
  readonly subject: MenuSubject;
  /** Opened from the reader's header: the file is open already. */
  readonly shown?: boolean;
  readonly at: MenuPlace;
  /** The element the menu was opened on; the focus goes back there. */
  readonly invoker: HTMLElement | null;
}

type OpenFileMenu = (subject: MenuSubject, at: MenuPlace, invoker: HTMLElement | null, shown?: boolean) => void;

const FileMenuContext = createContext<OpenFileMenu | null>(null);

/** Opens the context menu of a file or folder; inside `FileMenuHost` only. */
export function useFileMenu(): OpenFileMenu {
  const open = useContext(FileMenuContext);
  if (!open) throw new Error("File menus need a FileMenuHost.");
  return open;
}

/** The Files page's file actions, by keyboard and pointer alike. */
export function fileMenuItems({ files, workspace, documents }: Stores, subject: MenuSubject, shown = false): MenuItem[] {
  const busy = documents.getSnapshot().busy || files.getSnapshot().working;
  if (subject.path === "") {
    return [{ label: "New folder…", disabled: busy, run: () => files.askNewFolder(null) }];
  }
  const target: FileTarget = subject;
  const common: MenuItem[] = [
    { label: "Rename…", shortcut: "F2", disabled: busy, run: () => files.askRename(target) },
    { label: "Move to…", disabled: busy, run: () => files.askMove(target) },
    { label: "Delete…", shortcut: "Delete", disabled: busy, danger: true, run: () => void files.askDelete(target) },
  ];
  if (target.folder) {
    return [{ label: "New folder inside…", disabled: busy, run: () => files.askNewFolder(target.path) }, ...common];
  }
  if (shown) return common;
  return [{ label: "Open", disabled: busy, run: () => void workspace.openPath(target.path) }, ...common];
}

/** Holds the one open file menu for the views inside it. */
export function FileMenuHost({ children }: { children: ReactNode }) {
  const stores = useStores();
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const open = useCallback<OpenFileMenu>((subject, at, invoker, shown) => setMenu({ subject, at, invoker, shown }), []);
  const items = useMemo(() => (menu ? fileMenuItems(stores, menu.subject, menu.shown) : []), [menu, stores]);
  const close = useCallback(() => {
    setMenu(null);
    if (menu?.invoker?.isConnected) menu.invoker.focus();
  }, [menu]);
  return (
    <FileMenuContext.Provider value={open}>
      {children}
      {menu && (
        <ContextMenu
          label={menu.subject.path === "" ? "All folders" : `Actions for ${menu.subject.path}`}
          items={items}
          at={menu.at}
          close={close}
        />
      )}
    </FileMenuContext.Provider>
  );
}
