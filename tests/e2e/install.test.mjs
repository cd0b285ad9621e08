// The Debian package built from the test build: what it installs, whether the
// desktop's own validators accept its entry and metainfo, and the installed
// program on the display: one window per user, and folders opened from a
// terminal in the running window.

import assert from "node:assert/strict";
import { execFile, execFileSync, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { gunzipSync } from "node:zlib";
import { after, before, describe, test } from "node:test";
import { ARTIFACTS, BINARY, makeSandbox, sleep, waitFor } from "./harness/app.mjs";

const APP_ID = "app.fernleaf.desktop";
const ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512];
// The package comes from the build folder of the program under test.
const BUILD_DIR = dirname(BINARY);
const VERSION = execFileSync(BINARY, ["--version"], { encoding: "utf8" }).trim().replace(/^Fernleaf /, "");

// Runs a program to its end: its status and both outputs, never a throw.
function run(file, args, options = {}) {
  return new Promise((done) => {
    execFile(file, args, { encoding: "utf8", timeout: 30000, ...options }, (error, stdout, stderr) =>
      done({ code: error ? (error.code ?? error.signal) : 0, stdout, stderr }),
    );
  });
}

// A desktop entry's keys (its one group).
function desktopEntry(text) {
  return Object.fromEntries(
    text
      .split("\n")
      .filter((line) => line.includes("="))
      .map((line) => [line.slice(0, line.indexOf("=")), line.slice(line.indexOf("=") + 1)]),
  );
}

// The width and height a PNG file declares in its header.
function pngSize(file) {
  const bytes = readFileSync(file);
  assert.equal(bytes.toString("latin1", 1, 4), "PNG", `${file} is a PNG`);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

describe("the Debian package", () => {
  let work, deb, root;
  before(() => {
    work = mkdtempSync(join(tmpdir(), "fernleaf-package-"));
    execFileSync("cpack", ["--config", join(BUILD_DIR, "CPackConfig.cmake"), "-B", work], {
      stdio: "pipe",
      timeout: 600000,
    });
    deb = join(work, `fernleaf_${VERSION}_amd64.deb`);
    root = join(work, "root");
    execFileSync("dpkg-deb", ["-x", deb, root]);
  });
  after(() => rmSync(work, { recursive: true, force: true }));

  const installed = (path) => join(root, "usr", path);

  test("names itself and takes its library dependencies from the program", () => {
    const field = (name) => execFileSync("dpkg-deb", ["-f", deb, name], { encoding: "utf8" }).trim();
    assert.equal(field("Package"), "fernleaf");
    assert.equal(field("Version"), VERSION);
    assert.equal(field("Architecture"), "amd64");
    assert.equal(field("Section"), "editors");
    assert.match(field("Maintainer"), /^.+ <.+@.+>$/);
    assert.match(field("Description"), /^A quiet home for your Markdown notes\n .+/);
    const depends = field("Depends").split(/,\s*/).map((dependency) => dependency.split(" ")[0]);
    for (const library of ["libwebkit2gtk-4.1-0", "libgtk-3-0", "libglib2.0-0", "libbrotli1", "libssl3", "libc6", "libenchant-2-2"]) {
      assert.ok(depends.includes(library), `Depends names ${library}: ${depends.join(", ")}`);
    }
    // Spell checking underlines nothing without a dictionary.
    assert.equal(field("Recommends"), "hunspell-en-us | hunspell-dictionary");
    // Every library the installed programs load is found on this system.
    for (const program of ["bin/fernleaf", "libexec/fernleaf/fernleaf-gtk", "libexec/fernleaf/fernleaf-tasks"]) {
      const libraries = execFileSync("ldd", [installed(program)], { encoding: "utf8" });
      assert.doesNotMatch(libraries, /not found/, program);
    }
    // What a person starts loads no desktop toolkit: a terminal's listing starts as fast as find.
    assert.doesNotMatch(execFileSync("ldd", [installed("bin/fernleaf")], { encoding: "utf8" }), /libgtk|libwebkit|libjavascriptcore/);
    // The task commands load the script engine alone, not the toolkit around it.
    assert.doesNotMatch(execFileSync("ldd", [installed("libexec/fernleaf/fernleaf-tasks")], { encoding: "utf8" }), /libgtk|libwebkit2gtk/);
  });

  test("installs the program, its desktop entry, metainfo and icons under /usr", () => {
    const listing = execFileSync("dpkg-deb", ["-c", deb], { encoding: "utf8" });
    const files = listing
      .split("\n")
      .filter((line) => line.startsWith("-"))
      .map((line) => line.slice(line.indexOf("./") + 1));
    assert.deepEqual(files.sort(), [
      "/usr/bin/fernleaf",
      "/usr/libexec/fernleaf/fernleaf-gtk",
      "/usr/libexec/fernleaf/fernleaf-tasks",
      "/usr/share/man/man1/fernleaf.1.gz",
      `/usr/share/applications/${APP_ID}.desktop`,
      ...ICON_SIZES.map((size) => `/usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`),
      `/usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg`,
      `/usr/share/metainfo/${APP_ID}.metainfo.xml`,
    ].sort());
    for (const size of ICON_SIZES) {
      assert.deepEqual(pngSize(installed(`share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`)), [size, size]);
    }
    assert.match(readFileSync(installed(`share/icons/hicolor/scalable/apps/${APP_ID}.svg`), "utf8"), /^<svg /);
    const manual = gunzipSync(readFileSync(installed("share/man/man1/fernleaf.1.gz"))).toString("utf8");
    for (const command of ["list", "search", "tasks", "tick"]) assert.match(manual, new RegExp(`^\\.B fernleaf ${command}$`, "m"));
  });

  test("its desktop entry and metainfo pass the desktop's validators and agree with the program", async () => {
    const desktopFile = installed(`share/applications/${APP_ID}.desktop`);
    const metainfoFile = installed(`share/metainfo/${APP_ID}.metainfo.xml`);
    const desktopCheck = await run("desktop-file-validate", [desktopFile]);
    assert.equal(desktopCheck.code, 0, desktopCheck.stdout + desktopCheck.stderr);
    assert.doesNotMatch(desktopCheck.stdout + desktopCheck.stderr, /error|warning/);
    const metainfoCheck = await run("appstreamcli", ["validate", "--no-net", metainfoFile]);
    assert.equal(metainfoCheck.code, 0, metainfoCheck.stdout + metainfoCheck.stderr);

    const entry = desktopEntry(readFileSync(desktopFile, "utf8"));
    assert.equal(entry.Name, "Fernleaf");
    assert.deepEqual(entry.Categories.split(";").filter(Boolean), ["Office", "TextEditor"]);
    assert.deepEqual(entry.Keywords.split(";").filter(Boolean), ["notes", "markdown", "todo"]);
    assert.equal(entry.Exec.split(" ")[0], "fernleaf");
    assert.equal(entry.Icon, APP_ID);
    assert.equal(entry.StartupWMClass, APP_ID);

    const metainfo = readFileSync(metainfoFile, "utf8");
    assert.match(metainfo, new RegExp(`<id>${APP_ID}</id>`));
    assert.match(metainfo, new RegExp(`<launchable type="desktop-id">${APP_ID}.desktop</launchable>`));
    assert.match(metainfo, /<binary>fernleaf<\/binary>/);
    assert.match(metainfo, /<content_rating type="oars-1\.1"/);
    assert.match(metainfo, new RegExp(`<release version="${VERSION.replaceAll(".", "\\.")}" date="\\d{4}-\\d\\d-\\d\\d"`));
  });

  test("answers --help and --version, and refuses what it does not know with status 2", async () => {
    const program = installed("bin/fernleaf");
    assert.deepEqual(await run(program, ["--version"]), { code: 0, stdout: `Fernleaf ${VERSION}\n`, stderr: "" });
    const help = await run(program, ["--help"]);
    assert.equal(help.code, 0);
    assert.match(help.stdout, /^Usage: fernleaf \[FOLDER\]\n/);
    assert.deepEqual(await run(program, ["--bogus"]), {
      code: 2,
      stdout: "",
      stderr: "Unknown option --bogus. Try fernleaf --help.\n",
    });
  });

  describe("installed and started on the display", () => {
    let sandbox, bus, env, first, firstExited;
    const program = () => installed("bin/fernleaf");
    const registry = () =>
      JSON.parse(readFileSync(join(sandbox.config, APP_ID, "workspace.json"), "utf8"));
    // Top-level windows titled Fernleaf whose class is the program's name, as
    // the window manager sees them (GTK's own unnamed helper windows, which
    // come and go while it starts, are not counted). xwininfo walks the tree
    // one window at a time and fails ("Bad Window") when one of those helper
    // windows goes away mid-walk: such a listing is taken again.
    const windows = () => {
      for (let attempt = 1; ; attempt += 1) {
        try {
          return execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] })
            .split("\n")
            .filter((line) => line.includes(`"Fernleaf": ("${APP_ID}" `))
            .map((line) => line.trim());
        } catch (error) {
          if (attempt === 20 || !/Bad ?(Window|Drawable)/.test(String(error.stderr))) throw error;
        }
      }
    };
    // What the started programs print is kept (a pipe nobody reads would fill
    // and stop the program) and shown when a wait fails.
    const printed = [];
    const start = (args, options = {}) => {
      const child = spawn(program(), args, { env, stdio: ["ignore", "pipe", "pipe"], ...options });
      for (const stream of [child.stdout, child.stderr]) stream.on("data", (chunk) => printed.push(chunk.toString()));
      return child;
    };

    before(async () => {
      sandbox = makeSandbox();
      // A session bus of its own: no other Fernleaf on it, and it goes with the test.
      bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
      const address = await new Promise((done) => bus.stdout.once("data", (chunk) => done(chunk.toString().trim())));
      env = {
        ...process.env,
        HOME: sandbox.home,
        XDG_CONFIG_HOME: sandbox.config,
        XDG_DATA_HOME: sandbox.data,
        XDG_CACHE_HOME: sandbox.cache,
        DBUS_SESSION_BUS_ADDRESS: address,
        MESA_SHADER_CACHE_DISABLE: "true",
      };
      delete env.FERNLEAF_CHOOSER_ANSWERS;
      first = start([sandbox.notes]);
      firstExited = new Promise((done) => first.on("exit", (code, signal) => done({ code, signal })));
      await waitFor(() => windows().length === 1, { timeoutMs: 60000, what: "the first window" }).catch((error) => {
        throw new Error(`${error.message}; the program printed:\n${printed.join("")}`);
      });
    });

    after(async () => {
      if (first.exitCode === null && first.signalCode === null) {
        first.kill("SIGTERM");
        const ended = await Promise.race([firstExited, sleep(15000).then(() => null)]);
        if (!ended) first.kill("SIGKILL");
        await firstExited;
      }
      bus.kill("SIGTERM");
      rmSync(sandbox.root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    });

    test("shows its window titled Fernleaf, with the folder it was started on active", async () => {
      // One listing per try: a listing taken while GTK or WebKit makes or drops
      // a window of its own can come back without ours.
      const [window] = await waitFor(
        () => {
          const listed = windows();
          return listed.length === 1 ? listed : null;
        },
        { what: "the window" },
      );
      assert.match(window, /^0x[0-9a-f]+ "Fernleaf": \("app\.fernleaf\.desktop" /);
      // The window may exist a moment before the folder list is written.
      const active = () => {
        try {
          return registry().active;
        } catch {
          return null;
        }
      };
      await waitFor(() => active() !== null, { what: "the folder list" });
      assert.equal(active(), sandbox.notes);
    });

    test("a second start hands over to the first and ends; one window remains", async () => {
      const second = await run(program(), [], { env });
      assert.deepEqual(second, { code: 0, stdout: "", stderr: "" });
      assert.equal(first.exitCode, null);
      assert.equal(windows().length, 1);
    });

    test("a folder named from a terminal opens in the running window", async () => {
      mkdirSync(join(sandbox.root, "Other Notes"));
      // Relative to the terminal's folder, not the running program's.
      const opened = await run(program(), ["Other Notes"], { env, cwd: sandbox.root });
      assert.deepEqual(opened, { code: 0, stdout: "", stderr: "" });
      const other = join(sandbox.root, "Other Notes");
      assert.deepEqual(registry(), {
        active: other,
        folders: [
          { path: other, name: "Other Notes" },
          { path: sandbox.notes, name: "notes" },
        ],
      });
      assert.equal(windows().length, 1);
      await sleep(1500);
      mkdirSync(ARTIFACTS, { recursive: true });
      await run("import", ["-window", windows()[0].split(" ")[0], join(ARTIFACTS, "install-folder-from-terminal.png")]);
    });

    test("a bad folder gives the folder chooser's message and status 2, and changes nothing", async () => {
      writeFileSync(join(sandbox.root, "plain.md"), "x");
      const before = registry();
      for (const [folder, message] of [
        [join(sandbox.root, "missing"), "Could not open notes folder: No such file or directory (os error 2)"],
        [join(sandbox.root, "plain.md"), "Choose a folder."],
      ]) {
        assert.deepEqual(await run(program(), [folder], { env }), { code: 2, stdout: "", stderr: `${message}\n` });
      }
      assert.deepEqual(registry(), before);
      assert.equal(first.exitCode, null);
    });

    test("an automation instance always runs on its own beside it", async () => {
      const automated = start(["--automation"]);
      try {
        await waitFor(() => windows().length === 2, { timeoutMs: 30000, what: "a second, automated window" });
      } finally {
        automated.kill("SIGKILL");
      }
    });

    test("with none running, a bad folder ends the start with the same message and status 2", async () => {
      first.kill("SIGTERM");
      assert.deepEqual(await firstExited, { code: 0, signal: null });
      const missing = join(sandbox.root, "missing");
      const started = await run(program(), [missing], { env });
      assert.equal(started.code, 2);
      assert.match(started.stderr, /(^|\n)Could not open notes folder: No such file or directory \(os error 2\)\n$/);
      assert.deepEqual(windows(), []);
    });

    test("starts without a session bus, on its own", async () => {
      const alone = start([], { env: { ...env, DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(sandbox.root, "no-bus")}` } });
      try {
        await waitFor(() => windows().length === 1, { timeoutMs: 30000, what: "the window without a bus" });
      } finally {
        alone.kill("SIGKILL");
      }
    });
  });
});
