/** The three pages of the main window; "notes" is the one labelled Files. */
export type Page = "home" | "notes" | "todos";

/** The open dialog. */
export type Dialog = "new" | "copy" | "reload" | "discard" | "forget-draft" | "shortcuts";
