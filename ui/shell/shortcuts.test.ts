import { describe, expect, it } from "vitest";
import { shortcutFor } from "./shortcuts";

describe("shortcutFor", () => {
  const key = (key: string, mods: { meta?: boolean; ctrl?: boolean; shift?: boolean } = {}) => ({
    key,
    metaKey: mods.meta ?? false,
    ctrlKey: mods.ctrl ?? false,
    shiftKey: mods.shift ?? false,
  });
  const cases = [
    { press: key("Escape"), shortcut: "close-dialog" },
    { press: key("s", { meta: true }), shortcut: "save" },
    { press: key("S", { ctrl: true, shift: true }), shortcut: "save" },
    { press: key("P", { meta: true, shift: true }), shortcut: "toggle-preview" },
    { press: key("p", { meta: true }), shortcut: null },
    { press: key("F", { ctrl: true, shift: true }), shortcut: "find-files" },
    { press: key("f", { ctrl: true }), shortcut: null },
    { press: key("n", { meta: true }), shortcut: "new-note" },
    { press: key("N", { ctrl: true, shift: true }), shortcut: "new-note" },
    { press: key("s"), shortcut: null },
    { press: key("n", { shift: true }), shortcut: null },
  ];
  for (const c of cases) {
    it(`${JSON.stringify(c.press)} → ${c.shortcut}`, () => expect(shortcutFor(c.press)).toBe(c.shortcut));
  }
});
