// What the end-to-end tests do in the window, as a person would: launch on a
// folder of notes, read texts, press buttons, open notes and type.

import { mkdirSync, readFileSync, utimesSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { App, makeSandbox, waitFor, writeRegistry } from "./app.mjs";
import { KEY } from "./webdriver.mjs";

// A notes folder registered and active from an earlier run; `files` maps
// relative paths to contents, written oldest first so that "recent" is known.
// Notes open in the Markdown editor unless `editorMode` is "visual" (the
// program's own default). `sandbox` and `env` as App.launch takes them.
export async function launchOn(files, { editorMode = "source", sandbox = makeSandbox(), env = {} } = {}) {
  const start = Date.now() / 1000 - 3600;
  Object.entries(files).forEach(([path, content], index) => {
    const file = join(sandbox.notes, path);
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, content);
    utimesSync(file, start + index * 60, start + index * 60);
  });
  writeRegistry(sandbox, { active: sandbox.notes });
  const app = await App.launch({ sandbox, env });
  if (editorMode !== "visual") await chooseEditorMode(app, editorMode);
  return app;
}

// Stores the editor mode as the window would and reloads the page, which reads it at start.
export async function chooseEditorMode(app, mode) {
  await app.session.execute(
    "window.__beforeReload = true; localStorage.setItem('fernleaf-editor-mode', arguments[0]); location.reload()",
    mode,
  );
  await waitFor(
    async () => {
      try {
        return await app.session.execute(
          "return !window.__beforeReload && document.readyState === 'complete' && !!document.querySelector('.app-shell')",
        );
      } catch {
        return false;
      }
    },
    { what: "the page to reload" },
  );
}

export const disk = (app, path) => readFileSync(join(app.sandbox.notes, path), "utf8");

export const inPage = (app, body, ...args) => app.session.execute(body, ...args);

export const textOf = (app, css) =>
  inPage(app, "const e = document.querySelector(arguments[0]); return e ? e.innerText.trim() : null", css);

export const textsOf = (app, css) =>
  inPage(app, "return [...document.querySelectorAll(arguments[0])].map((e) => e.innerText.trim())", css);

// Each button's text, or its accessible name when it shows only an icon.
export const buttonsOf = (app, css) =>
  inPage(
    app,
    "return [...document.querySelectorAll(arguments[0] + ' button')].map((b) => b.innerText.trim() || b.getAttribute('aria-label'))",
    css,
  );

export const xpathLiteral = (text) => (text.includes('"') ? `'${text}'` : `"${text}"`);

export async function clickButton(app, label, within = "") {
  const text = xpathLiteral(label);
  await app.session.click(
    await app.session.findByXPath(`${within}//button[normalize-space()=${text} or @aria-label=${text}]`),
  );
}

// The source editor's lines as drawn on screen.
export const editorLines = (app) =>
  inPage(app, "return [...document.querySelectorAll('.cm-content .cm-line')].map((line) => line.textContent)");

export async function openFromHome(app, path) {
  await waitFor(() => textOf(app, ".recent-notes button"), { what: "the recent notes" });
  await app.session.click(
    await app.session.findByXPath(`//*[@class='recent-notes']/button[.//small[normalize-space()=${xpathLiteral(path)}]]`),
  );
  await waitFor(async () => (await editorLines(app)).length > 0, { what: `${path} in the editor` });
}

export async function openFromList(app, path) {
  await app.session.click(await app.session.find(`.document-card[title=${JSON.stringify(path)}]`));
  await waitFor(async () => (await textOf(app, ".notes-reader-path")) === path && (await editorLines(app)).length > 0, {
    what: `${path} in the editor`,
  });
}

// Puts the caret at the end of the note and types, as a person would.
export async function typeAtEnd(app, text) {
  await app.session.click(await app.session.find(".cm-content"));
  await app.session.press(KEY.control, KEY.end);
  await app.session.typeKeys(text);
}

// Opens a file from the Files page's list (going there first) and waits for the reader to show it.
export async function openFile(app, path) {
  // Asked again until the list shows: a click just after the page (re)loads can land before it listens.
  const card = await waitFor(
    async () => {
      const found = await app.session.find(`.document-card[title=${JSON.stringify(path)}]`).catch(() => null);
      if (found || (await inPage(app, "return !!document.querySelector('.notes-page')"))) return found;
      await app.session.click(await app.session.find('button[aria-label="Files"]')).catch(() => undefined);
      return null;
    },
    { what: `${path} in the file list` },
  );
  await app.session.click(card);
  await waitFor(async () => (await textOf(app, ".notes-reader-path")) === path, { what: `${path} in the reader` });
}

// Notes in the page what the content security policy refuses: window.__violations.
export const recordPolicyViolations = (app) =>
  inPage(
    app,
    "window.__violations = []; document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(e.blockedURI))",
  );

export const saveStatus = (app) => textOf(app, ".save-status");

export async function waitForSaved(app) {
  await waitFor(async () => (await saveStatus(app)) === "Saved", { what: "the note to be saved" });
}
