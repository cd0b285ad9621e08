// The interface is laid out along its dependencies: note rules at the
// bottom, then the state, then the editors and the task logic, then the
// window's frame. A folder importing one above it (or a sibling layer)
// would bring the loops back that this layout removed.
import { describe, expect, it } from "vitest";

const LAYER: Record<string, number> = { notes: 0, state: 1, tasks: 2, editing: 2, shell: 3 };

/** `relative` ("../a/b") seen from the file at `from` ("x/y/c.ts"), as a path from here. */
function resolved(from: string, relative: string): string {
  const parts = from.split("/").slice(0, -1);
  for (const part of relative.split("/")) {
    if (part === "..") parts.pop();
    else if (part !== ".") parts.push(part);
  }
  return parts.join("/");
}

/** Imports from one top folder into another that is not below it. */
function importsAgainstLayers(files: ReadonlyArray<{ path: string; text: string }>): string[] {
  const wrong: string[] = [];
  for (const { path, text } of files) {
    for (const match of text.matchAll(/(?:from|import)\s*\(?\s*["'](\.{1,2}\/[^"']+)["']/g)) {
      const target = resolved(path, match[1]);
      const from = path.split("/")[0];
      const to = target.split("/")[0];
      if (from === to || !(from in LAYER) || !(to in LAYER)) continue;
      if (LAYER[to] >= LAYER[from]) wrong.push(`${path} imports ${target}`);
    }
  }
  return wrong;
}

describe("the interface's layers", () => {
  it("finds an import against the layers", () => {
    expect(
      importsAgainstLayers([
        { path: "state/a.ts", text: 'import { x } from "../shell/b";' },
        { path: "editing/c.ts", text: 'import type { T } from "../tasks/d";' },
        { path: "shell/e.ts", text: 'import { y } from "../state/f";' },
      ]),
    ).toEqual(["state/a.ts imports shell/b", "editing/c.ts imports tasks/d"]);
  });

  it("has no folder importing one above it", () => {
    const texts = import.meta.glob<string>(["./**/*.ts", "./**/*.tsx", "!./node_modules/**"], {
      query: "?raw",
      import: "default",
      eager: true,
    });
    const files = Object.entries(texts).map(([path, text]) => ({ path: path.slice(2), text }));
    expect(files.length).toBeGreaterThan(100);
    expect(importsAgainstLayers(files)).toEqual([]);
  });
});
