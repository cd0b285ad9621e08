import { describe, expect, it } from "vitest";
import { previewShortcut, readPreferences, writePreferences, type Preferences } from "./preferences";

function storageWith(values: Record<string, string>) {
  const map = new Map(Object.entries(values));
  return { getItem: (key: string) => map.get(key) ?? null, setItem: (key: string, value: string) => void map.set(key, value), map };
}

describe("preferences", () => {
  const cases: Array<{ stored: Record<string, string>; expected: Preferences }> = [
    { stored: {}, expected: { editorMode: "visual", previewOn: false } },
    { stored: { "fernleaf-editor-mode": "source", "fernleaf-preview": "true" }, expected: { editorMode: "source", previewOn: true } },
    { stored: { "fernleaf-editor-mode": "Source", "fernleaf-preview": "TRUE" }, expected: { editorMode: "visual", previewOn: false } },
    { stored: { "fernleaf-editor-mode": "markdown", "fernleaf-preview": "1" }, expected: { editorMode: "visual", previewOn: false } },
  ];
  for (const c of cases) {
    it(`reads ${JSON.stringify(c.stored)}`, () => expect(readPreferences(storageWith(c.stored))).toEqual(c.expected));
  }

  it("writes both keys as text", () => {
    const storage = storageWith({});
    writePreferences(storage, { editorMode: "source", previewOn: false });
    expect(Object.fromEntries(storage.map)).toEqual({ "fernleaf-editor-mode": "source", "fernleaf-preview": "false" });
  });

  it("falls back to the defaults when storage refuses", () => {
    const refusing = { getItem: () => { throw new Error("denied"); }, setItem: () => { throw new Error("denied"); } };
    expect(readPreferences(refusing)).toEqual({ editorMode: "visual", previewOn: false });
    expect(() => writePreferences(refusing, { editorMode: "source", previewOn: true })).not.toThrow();
  });

  it("Mod+Shift+P turns the preview on from the visual editor, then toggles it", () => {
    let state: Preferences = { editorMode: "visual", previewOn: true };
    const seen: Preferences[] = [];
    for (let i = 0; i < 3; i++) seen.push((state = previewShortcut(state)));
    expect(seen).toEqual([
      { editorMode: "source", previewOn: true },
      { editorMode: "source", previewOn: false },
      { editorMode: "source", previewOn: true },
    ]);
  });
});
