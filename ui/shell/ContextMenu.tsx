import { useLayoutEffect, useRef, type KeyboardEvent } from "react";
import { rovingMove } from "./files/rovingFocus";

export interface MenuItem {
  readonly label: string;
  /** The key that does the same without the menu, shown beside the label. */
  readonly shortcut?: string;
  readonly disabled?: boolean;
  readonly danger?: boolean;
  readonly run: () => void;
}

/** Where a menu opens: at the pointer, or (from the keyboard) below the element it is about. */
export interface MenuPlace {
  readonly x: number;
  readonly y: number;
}

export function placeBelow(element: Element): MenuPlace {
  const box = element.getBoundingClientRect();
  return { x: box.left + 12, y: box.bottom - 4 };
}

/**
 * The keys that open a context menu from the keyboard: the Menu key and
 * Shift+F10, as everywhere on the desktop.
 */
export function opensMenu(event: { key: string; shiftKey: boolean; ctrlKey: boolean; altKey: boolean; metaKey: boolean }): boolean {
  if (event.ctrlKey || event.altKey || event.metaKey) return false;
  return event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey);
}

const MENU_MARGIN = 8;

/**
 * A context menu: the first item takes the focus, the arrow keys, Home and
 * End move, Enter runs, Escape and Tab close. `close` gives the focus back to
 * whatever the menu was about; an item runs after the menu has closed.
 */
export function ContextMenu({ label, items, at, close }: { label: string; items: readonly MenuItem[]; at: MenuPlace; close: () => void }) {
  const menu = useRef<HTMLDivElement>(null);

  // Kept inside the window, and the focus on the first item.
  useLayoutEffect(() => {
    const element = menu.current;
    if (!element) return;
    const box = element.getBoundingClientRect();
    element.style.left = `${Math.max(MENU_MARGIN, Math.min(at.x, window.innerWidth - box.width - MENU_MARGIN))}px`;
    element.style.top = `${Math.max(MENU_MARGIN, Math.min(at.y, window.innerHeight - box.height - MENU_MARGIN))}px`;
    element.querySelector<HTMLElement>("[role='menuitem']:not([disabled])")?.focus({ focusVisible: true } as FocusOptions);
  }, [at]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Escape" || event.key === "Tab") {
      event.preventDefault();
      event.stopPropagation();
      close();
      return;
    }
    const enabled = [...event.currentTarget.querySelectorAll<HTMLElement>("[role='menuitem']:not([disabled])")];
    const next = rovingMove(event.key, enabled.indexOf(event.target as HTMLElement), enabled.length);
    if (next === null) return;
    event.preventDefault();
    enabled[next].focus({ focusVisible: true } as FocusOptions);
  };

  return (
    <div
      className="menu-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) close();
      }}
      onContextMenu={(event) => {
        event.preventDefault();
        close();
      }}
    >
      <div ref={menu} className="context-menu" role="menu" aria-label={label} style={{ left: at.x, top: at.y }} onKeyDown={onKeyDown}>
        {items.map((item) => (
          <button
            key={item.label}
            type="button"
            role="menuitem"
            tabIndex={-1}
            className={item.danger ? "context-menu-item danger" : "context-menu-item"}
            disabled={item.disabled}
            onClick={() => {
              close();
              item.run();
            }}
          >
            <span>{item.label}</span>
            {item.shortcut && <kbd>{item.shortcut}</kbd>}
          </button>
        ))}
      </div>
    </div>
  );
}
