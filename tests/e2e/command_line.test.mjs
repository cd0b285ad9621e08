import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, utimesSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { before, describe, test } from "node:test";
import { BINARY, makeSandbox } from "./harness/app.mjs";

const COPY = "Plan.sync-conflict-20240106-090000-ABCDEF1.md";
// Path, content and modified time (UTC).
const FILES = [
  ["Plan.md", "# Plan\n\n- [ ] Call Anna\n- [x] Pay rent\n", "2024-01-05T14:22:00Z"],
  [COPY, "# Plan\n\n- [ ] Call Anna\n- [ ] Pay rent\n", "2024-01-06T09:00:00Z"],
  ["Work/Budget.md", "Budget for the garden\n\n- [ ] Buy seeds\n", "2024-01-07T10:00:00Z"],
  ["Work/scan.pdf", "%PDF-1.4\n", "2024-01-08T11:00:00Z"],
  [".stversions/Plan~20240101-000000.md", "- [ ] an old version's task\n", "2024-01-01T00:00:00Z"],
  ["notes.txt", "garden\n", "2024-01-01T00:00:00Z"],
];

let sandbox;
let notes;
// As from a terminal with no display and no session bus; the registry lives in the sandbox.
function fernleaf(...args) {
  const env = { ...process.env, HOME: sandbox.home, XDG_CONFIG_HOME: sandbox.config, XDG_DATA_HOME: sandbox.data,
    XDG_STATE_HOME: join(sandbox.root, "state"), XDG_CACHE_HOME: sandbox.cache, TZ: "UTC",
    DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/bus" };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const result = spawnSync(BINARY, args, { env, encoding: "utf8" });
  return { status: result.status, out: result.stdout, err: result.stderr };
}

before(() => {
  sandbox = makeSandbox();
  notes = sandbox.notes;
  for (const [path, content, time] of FILES) {
    const file = join(notes, path);
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, content);
    const seconds = Date.parse(time) / 1000;
    utimesSync(file, seconds, seconds);
  }
  mkdirSync(join(sandbox.root, "empty"));
});

describe("fernleaf list, search and tasks from a terminal", () => {
  test("print aligned text, or one record per line with --json, and exit 0 when something is found", () => {
    const cases = [
      {
        args: ["list", "NOTES"],
        out: [
          "2024-01-05 14:22  markdown  Plan.md",
          `2024-01-06 09:00  markdown  ${COPY} (conflict copy of Plan.md \u00B7 2024-01-06)`,
          "2024-01-07 10:00  markdown  Work/Budget.md",
          "2024-01-08 11:00  pdf       Work/scan.pdf",
        ],
      },
      {
        args: ["list", "NOTES", "--json"],
        out: [
          { path: "Plan.md", name: "Plan.md", kind: "markdown", modified: Date.parse(FILES[0][2]), snippet: null },
          { path: COPY, name: COPY, kind: "markdown", modified: Date.parse(FILES[1][2]), snippet: null,
            conflict_of: "Plan.md", conflict_date: "2024-01-06" },
          { path: "Work/Budget.md", name: "Budget.md", kind: "markdown", modified: Date.parse(FILES[2][2]), snippet: null },
          { path: "Work/scan.pdf", name: "scan.pdf", kind: "pdf", modified: Date.parse(FILES[3][2]), snippet: null },
        ].map((record) => JSON.stringify(record)),
      },
      { args: ["search", "NOTES", "  GARDEN "], out: ["Work/Budget.md  Budget for the garden"] },
      {
        args: ["search", "NOTES", "garden", "--json"],
        out: [JSON.stringify({ path: "Work/Budget.md", name: "Budget.md", kind: "markdown",
          modified: Date.parse(FILES[2][2]), snippet: "Budget for the garden", matches: 1 })],
      },
      // Matched by the path: no line to show. The copy is found, and says whose copy it is.
      { args: ["search", "NOTES", "plan"], out: ["Plan.md", `${COPY} (conflict copy of Plan.md \u00B7 2024-01-06)`] },
      // Open tasks by default; a conflict copy's tasks and old versions' are not tasks of their own.
      { args: ["tasks", "NOTES"], out: ["[ ] Plan.md:3         Call Anna", "[ ] Work/Budget.md:3  Buy seeds"] },
      { args: ["tasks", "--done", "NOTES"], out: ["[x] Plan.md:4  Pay rent"] },
      {
        args: ["tasks", "NOTES", "--all"],
        out: ["[ ] Plan.md:3         Call Anna", "[x] Plan.md:4         Pay rent", "[ ] Work/Budget.md:3  Buy seeds"],
      },
    ];
    for (const { args, out } of cases) {
      const result = fernleaf(...args.map((arg) => (arg === "NOTES" ? notes : arg)));
      assert.deepEqual(result, { status: 0, out: out.join("\n") + "\n", err: "" }, args.join(" "));
    }
  });

  test("exit 1 with no output when nothing is found, and 2 for a wrong command line or folder", () => {
    const cases = [
      { args: ["search", "NOTES", "quuxplorative"], status: 1, err: "" },
      { args: ["list", "EMPTY"], status: 1, err: "" },
      { args: ["tasks", "EMPTY", "--all"], status: 1, err: "" },
      { args: ["list", join(sandbox.root, "missing")], status: 2,
        err: "Could not open notes folder: No such file or directory (os error 2)\n" },
      { args: ["tasks", join(notes, "Plan.md")], status: 2, err: "Choose a folder.\n" },
      { args: ["list"], status: 2, err: "fernleaf list takes FOLDER. Try fernleaf --help.\n" },
      { args: ["search", "NOTES"], status: 2, err: "fernleaf search takes FOLDER and QUERY. Try fernleaf --help.\n" },
      { args: ["tasks", "NOTES", "--everything"], status: 2,
        err: "Unknown option --everything for fernleaf tasks. Try fernleaf --help.\n" },
      { args: ["list", "NOTES", "--done"], status: 2, err: "Unknown option --done for fernleaf list. Try fernleaf --help.\n" },
      { args: ["tick", "NOTES", "Plan.md"], status: 2,
        err: "Name the task as PATH:LINE, for example Notes/Plan.md:12; Plan.md is not one. Try fernleaf --help.\n" },
    ];
    for (const { args, status, err } of cases) {
      const result = fernleaf(...args.map((arg) => (arg === "NOTES" ? notes : arg === "EMPTY" ? join(sandbox.root, "empty") : arg)));
      assert.deepEqual(result, { status, out: "", err }, args.join(" "));
    }
  });

  test("--help documents every command and the exit status", () => {
    for (const args of [["--help"], ["tasks", "--help"]]) {
      const { status, out } = fernleaf(...args);
      assert.equal(status, 0);
      for (const text of ["fernleaf list FOLDER", "fernleaf search FOLDER QUERY", "fernleaf tasks FOLDER [--open | --done | --all]",
        "fernleaf tick FOLDER PATH:LINE", "--json", "Exit status"]) {
        assert.ok(out.includes(text), `${args.join(" ")} mentions ${text}`);
      }
    }
  });
});

describe("fernleaf tick", () => {
  test("flips one box, answers the task as it is now, and refuses a line that holds no task", () => {
    const before = readFileSync(join(notes, "Plan.md"), "utf8");
    const ticked = fernleaf("tick", notes, "Plan.md:3");
    assert.deepEqual(ticked, { status: 0, out: "[x] Plan.md:3  Call Anna\n", err: "" });
    assert.equal(readFileSync(join(notes, "Plan.md"), "utf8"), before.replace("- [ ] Call Anna", "- [x] Call Anna"));

    const unticked = fernleaf("tick", notes, "Plan.md:4", "--json");
    assert.equal(unticked.status, 0);
    const record = JSON.parse(unticked.out);
    assert.deepEqual(Object.keys(record), ["path", "line", "offset", "text", "checked", "revision"]);
    assert.deepEqual({ ...record, revision: undefined }, { path: "Plan.md", line: 4, offset: 27, text: "Pay rent", checked: false, revision: undefined });
    assert.equal(readFileSync(join(notes, "Plan.md"), "utf8"), "# Plan\n\n- [x] Call Anna\n- [ ] Pay rent\n");

    const cases = [
      { place: "Plan.md:1", status: 1, err: "This task moved. Refresh the task list and try again.\n" },
      { place: "Plan.md:99", status: 1, err: "This task moved. Refresh the task list and try again.\n" },
      { place: "Gone.md:3", status: 1, err: "Cannot access Gone.md: No such file or directory (os error 2)\n" },
      { place: "../outside.md:1", status: 2, err: "Use a relative Markdown path inside your notes folder.\n" },
      { place: "notes.txt:1", status: 2, err: "Use a relative Markdown path inside your notes folder.\n" },
    ];
    for (const { place, status, err } of cases) {
      assert.deepEqual(fernleaf("tick", notes, place), { status, out: "", err }, place);
    }
    assert.equal(readFileSync(join(notes, "Plan.md"), "utf8"), "# Plan\n\n- [x] Call Anna\n- [ ] Pay rent\n");
  });
});

test("no command changes the registry of notes folders or leaves anything in the config folder", () => {
  assert.deepEqual(readdirSync(sandbox.config), []);
});
