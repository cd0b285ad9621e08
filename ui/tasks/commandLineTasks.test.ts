/// <reference types="node" />
// The command line's task list must be the Todos page's, character for
// character: the program runs the page's extractor in its own script engine,
// and this runs the same extractor here, on the same notes, and compares.
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, describe, expect, it } from "vitest";
import { extractTasks } from "./extractTasks";

const BINARY = process.env.FERNLEAF_BINARY ?? fileURLToPath(new URL("../../build/fernleaf", import.meta.url));

// Notes that test every way the two could drift apart: offsets in UTF-16
// units past astral characters, CR LF and lone CR endings, a byte-order mark,
// front matter, markup in the task text, a NUL, boxes that are not tasks.
const NOTES: Record<string, string> = {
  "Plain.md": "- [ ] Your next step\n- [x] Done\n* [X] Shouted\n1. [ ] Ordered\n",
  "Windows.md": "\uFEFF# Week\r\n\r\n- [ ] Call \u{1F600} Anna\r\n- [x] Pay \u00E9t\u00E9\r\n",
  "Old Mac.markdown": "- [ ] one\r- [ ] two\r",
  "Front.md": "---\ntitle: x\ntasks: - [ ] not a task\n---\n- [ ] after front matter\n",
  "Markup.md": "- [ ] **bold** `code` [link](http://x) ![alt](y.png) <b>html</b>\n  continued line\n",
  "Nested/Deep.md": "> - [ ] quoted\n>   - [x] nested\n\n```\n- [ ] fenced\n```\n\n| a |\n|---|\n| [ ] cell |\n",
  "Nested/Empty.md": "- [ ]\n- []\n- [-] no\n- [ ]no\n",
  "Nul.md": "- [ ] before\u0000after\n",
  "\u00C9t\u00E9/Caf\u00E9 \u{1F600}.md": "1) [x] \u65E5\u672C\u8A9E \u{1F600} task\n",
  "apple.md": "- [ ] lower-case name sorts among the others\n",
  "Banana.md": "- [x] upper-case name\n",
  "No tasks.md": "Just text, and [ ] a box in a paragraph.\n",
  // The program skips notes without a box before the extractor sees them:
  // brackets that are almost boxes, and a task whose box ends the file.
  "Edges/Almost.md": "- [\u00A0] no-break space\n- [\t] tab\n- \uFF3B \uFF3D wide\n- [y] letter\n- [[a]] [\n",
  "Edges/Last bytes.md": "See [a], [[b]] and [\u00A0].\n\n- [X]",
  "Edges/Bracket run.md": "[[[ ] after brackets\n\n* [[x] not a task\n* [ ]\t\ttabbed\n",
};

const root = mkdtempSync(join(tmpdir(), "fernleaf-cli-tasks-"));
afterAll(() => rmSync(root, { recursive: true, force: true }));
for (const [path, content] of Object.entries(NOTES)) {
  mkdirSync(dirname(join(root, path)), { recursive: true });
  writeFileSync(join(root, path), content);
}

// What the Todos page shows: every note in the listing's order (paths compared
// in lower case), each note's tasks in document order.
function pageTasks() {
  const paths = Object.keys(NOTES).sort((a, b) => {
    const [x, y] = [Buffer.from(a.toLowerCase()), Buffer.from(b.toLowerCase())];
    return Buffer.compare(x, y);
  });
  return paths.flatMap((path) => {
    const bytes = readFileSync(join(root, path));
    const revision = createHash("sha256").update(bytes).digest("hex");
    return extractTasks({ path, content: bytes.toString("utf8"), revision });
  });
}

function run(...args: string[]) {
  if (!existsSync(BINARY)) throw new Error(`no program at ${BINARY}: build it first (or set FERNLEAF_BINARY)`);
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  return spawnSync(BINARY, args, { env, encoding: "utf8" });
}

describe("fernleaf tasks", () => {
  it("gives the Todos page's task records, in its order, for every note", () => {
    const result = run("tasks", root, "--all", "--json");
    expect(result.stderr).toBe("");
    expect(result.status).toBe(0);
    const lines = result.stdout.split("\n").filter((line: string) => line !== "");
    const expected = pageTasks();
    expect(expected.length).toBeGreaterThan(10);
    // Each line is exactly the record's JSON, keys in the page's order.
    expect(lines).toEqual(expected.map((task) => JSON.stringify(task)));
  });

  it.each([
    ["--open", false],
    ["--done", true],
  ])("with %s gives the page's tasks of that state", (option, checked) => {
    const result = run("tasks", root, option, "--json");
    const records = result.stdout.split("\n").filter(Boolean).map((line: string) => JSON.parse(line));
    expect(records).toEqual(pageTasks().filter((task) => task.checked === checked));
  });
});
