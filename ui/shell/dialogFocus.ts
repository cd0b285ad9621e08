import type { KeyboardEvent } from "react";
import { nameStem } from "../notes/movedPath";

/** Keeps Tab and Shift+Tab among the dialog's fields and enabled buttons. */
export function trapTab(event: KeyboardEvent<HTMLFormElement>): void {
  if (event.key !== "Tab") return;
  const stops = [...event.currentTarget.querySelectorAll<HTMLInputElement | HTMLButtonElement | HTMLSelectElement>("input, button, select")].filter(
    (element) => !element.disabled,
  );
  if (stops.length === 0) return;
  const first = stops[0];
  const last = stops[stops.length - 1];
  const wrapTo = event.shiftKey
    ? document.activeElement === first && last
    : document.activeElement === last && first;
  if (wrapTo) {
    event.preventDefault();
    wrapTo.focus();
  }
}

/**
 * A name field takes the focus with the name selected without its ending
 * ("Folder/Note A (copy).md" selects "Note A (copy)"), so typing replaces
 * the name and keeps the folder and ".md".
 */
export function focusNameField(field: HTMLInputElement): void {
  field.focus();
  const { start, end } = nameStem(field.value);
  field.setSelectionRange(start, end);
}
