// The two settings kept between launches in the page's local storage.

export type EditorMode = "visual" | "source";

export const EDITOR_MODE_KEY = "fernleaf-editor-mode";
export const PREVIEW_KEY = "fernleaf-preview";

export interface Preferences {
  editorMode: EditorMode;
  previewOn: boolean;
}

export type PreferenceStorage = Pick<Storage, "getItem" | "setItem">;

// Storage can be missing or refuse access; the settings then last for this run only.
function readItem(storage: PreferenceStorage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function readPreferences(storage: PreferenceStorage | null): Preferences {
  return {
    editorMode: readItem(storage, EDITOR_MODE_KEY) === "source" ? "source" : "visual",
    previewOn: readItem(storage, PREVIEW_KEY) === "true",
  };
}

export function writePreferences(storage: PreferenceStorage | null, preferences: Preferences): void {
  try {
    storage?.setItem(EDITOR_MODE_KEY, preferences.editorMode);
    storage?.setItem(PREVIEW_KEY, String(preferences.previewOn));
  } catch {
    // Kept in memory only.
  }
}

/** Mod+Shift+P: into the Markdown editor with the preview on, then toggle the preview. */
export function previewShortcut({ editorMode, previewOn }: Preferences): Preferences {
  return { editorMode: "source", previewOn: editorMode === "visual" ? true : !previewOn };
}
