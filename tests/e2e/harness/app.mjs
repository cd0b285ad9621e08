// Starts the real program in its own temporary home, with automation allowed,
// and connects a WebDriver session to its window.

import { execFile, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { createConnection, createServer } from "node:net";
import { tmpdir } from "node:os";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { Session } from "./webdriver.mjs";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
export const BINARY = process.env.FERNLEAF_BINARY ?? join(ROOT, "build", "fernleaf");
export const ARTIFACTS = join(ROOT, "tests", "e2e", "artifacts");

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export function freePort() {
  return new Promise((done, failed) => {
    const server = createServer();
    server.unref();
    server.on("error", failed);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

async function waitForPort(port, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const open = await new Promise((done) => {
      const socket = createConnection({ port, host: "127.0.0.1" });
      socket.once("connect", () => { socket.destroy(); done(true); });
      socket.once("error", () => done(false));
    });
    if (open) return;
    await sleep(50);
  }
  throw new Error(`nothing listens on port ${port}`);
}

export async function waitFor(check, { timeoutMs = 10000, intervalMs = 50, what = "condition" } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    last = await check();
    if (last) return last;
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}

// A fresh HOME, XDG folders and notes folder for one test.
export function makeSandbox() {
  const root = realpathSync(mkdtempSync(join(tmpdir(), "fernleaf-e2e-")));
  const dirs = {
    root,
    home: join(root, "home"),
    config: join(root, "config"),
    data: join(root, "data"),
    cache: join(root, "cache"),
    notes: join(root, "notes"),
    answers: join(root, "chooser-answers"),
  };
  for (const dir of [dirs.home, dirs.config, dirs.data, dirs.cache, dirs.notes]) mkdirSync(dir, { recursive: true });
  writeFileSync(dirs.answers, "");
  return dirs;
}

// Leaves the registry file as an earlier run would have: `folders` registered
// (absolute paths) and `active` restored at start.
export function writeRegistry(sandbox, { active, folders = [active] }) {
  const dir = join(sandbox.config, "app.fernleaf.desktop");
  mkdirSync(dir, { recursive: true, mode: 0o700 });
  const registry = { active, folders: folders.map((path) => ({ path, name: basename(path) })) };
  writeFileSync(join(dir, "workspace.json"), JSON.stringify(registry), { mode: 0o600 });
}

export class App {
  static async launch({ sandbox = makeSandbox(), env = {} } = {}) {
    const inspectorPort = await freePort();
    const driverPort = await freePort();
    const process_ = spawn(BINARY, ["--automation"], {
      env: {
        ...process.env,
        HOME: sandbox.home,
        XDG_CONFIG_HOME: sandbox.config,
        XDG_DATA_HOME: sandbox.data,
        XDG_CACHE_HOME: sandbox.cache,
        FERNLEAF_CHOOSER_ANSWERS: sandbox.answers,
        WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}`,
        // The web view's helper processes outlive the program briefly; without a
        // shader cache they leave nothing behind that could block the clean-up.
        MESA_SHADER_CACHE_DISABLE: "true",
        ...env,
      },
      stdio: ["ignore", "pipe", "pipe"],
    });
    const output = [];
    process_.stdout.on("data", (chunk) => output.push(chunk.toString()));
    process_.stderr.on("data", (chunk) => output.push(chunk.toString()));
    const exited = new Promise((done) => process_.on("exit", (code, signal) => done({ code, signal })));

    const driver = spawn("WebKitWebDriver", [`--port=${driverPort}`], { stdio: "ignore" });
    const app = new App(sandbox, process_, exited, driver, output);
    try {
      await waitForPort(inspectorPort, 15000);
      await waitForPort(driverPort, 15000);
      app.session = await Session.create(`http://127.0.0.1:${driverPort}`, {
        "webkitgtk:browserOptions": { targetAddress: `127.0.0.1:${inspectorPort}` },
      });
      await waitFor(
        () => app.session.execute("return document.readyState === 'complete' && !!window.__FERNLEAF__"),
        { what: "the page to load" },
      );
    } catch (error) {
      await app.close();
      throw new Error(`${error.message}\nprogram output:\n${output.join("")}`);
    }
    return app;
  }

  constructor(sandbox, process_, exited, driver, output) {
    this.sandbox = sandbox;
    this.process = process_;
    this.exited = exited;
    this.driver = driver;
    this.output = output;
    this.session = null;
  }

  get pid() {
    return this.process.pid;
  }

  // Calls a backend command from the page; resolves to {ok} or {error, code}.
  invoke(cmd, args) {
    return this.session.executeAsync(
      `const [cmd, args, done] = arguments;
       window.__FERNLEAF__.invoke(cmd, args).then((ok) => done({ ok }), (error) => done({ error: error.message, code: error.code }));`,
      cmd,
      args,
    );
  }

  // Records every payload of `event` in window.__events[event].
  recordEvents(...events) {
    return this.session.executeAsync(
      `const [names, done] = arguments;
       window.__events = window.__events || {};
       Promise.all(names.map((name) => {
         window.__events[name] = [];
         return window.__FERNLEAF__.listen(name, (payload) => window.__events[name].push(payload));
       })).then(() => done(true));`,
      events,
    );
  }

  recorded(event) {
    return this.session.execute("return (window.__events || {})[arguments[0]] || []", event);
  }

  chooseNext(folder) {
    writeFileSync(this.sandbox.answers, folder === null ? "" : `${folder}\n`);
  }

  // What the display shows of the window, taken from the X server: the
  // window draws without GPU compositing, which WebDriver's own screenshot
  // does not support.
  async screenshot(name) {
    mkdirSync(ARTIFACTS, { recursive: true });
    const file = join(ARTIFACTS, `${name}.png`);
    const rect = await this.session.command("GET", "/window/rect");
    const crop = `${rect.width}x${rect.height}+${Math.max(rect.x, 0)}+${Math.max(rect.y, 0)}`;
    await new Promise((done, failed) => {
      execFile("import", ["-window", "root", "-crop", crop, "+repage", file], (error) =>
        error ? failed(error) : done(),
      );
    });
    return file;
  }

  // Ends the program and its driver; the sandbox goes too unless a next launch is to reuse it.
  async close({ keepSandbox = false } = {}) {
    if (this.session) await this.session.quit();
    if (this.process.exitCode === null && this.process.signalCode === null) this.process.kill("SIGKILL");
    if (this.driver.exitCode === null) this.driver.kill("SIGTERM");
    await this.exited;
    if (!keepSandbox) await removeSandbox(this.sandbox.root);
  }
}

// WebKit's helper processes may still write into the sandbox for a moment
// after the program ended; a folder that cannot be removed then is left in
// the temporary folder with a warning rather than failing the test.
async function removeSandbox(root) {
  for (let attempt = 0; ; attempt++) {
    try {
      rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
      return;
    } catch (error) {
      if (attempt === 4) {
        console.warn(`Could not remove ${root}: ${error.message}`);
        return;
      }
      await sleep(1000);
    }
  }
}
