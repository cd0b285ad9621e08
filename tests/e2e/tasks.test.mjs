import assert from "node:assert/strict";
import { readFileSync, unlinkSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { sleep, waitFor } from "./harness/app.mjs";
import {
  clickButton,
  editorLines,
  inPage,
  launchOn,
  openFromList,
  saveStatus,
  textOf,
  textsOf,
  xpathLiteral,
} from "./harness/page.mjs";

const bytes = (app, path) => readFileSync(join(app.sandbox.notes, path));

// The byte positions at which two versions of a file differ.
function differences(before, after) {
  assert.equal(after.length, before.length);
  return [...before.keys()].filter((i) => before[i] !== after[i]);
}

const rowTexts = (app) => textsOf(app, ".task-row .task-text");
const railDot = (app) => inPage(app, "return !!document.querySelector('[aria-label=\"Todos\"] .rail-dot')");

const checkboxReady = (app, label) =>
  inPage(
    app,
    "return [...document.querySelectorAll('.task-row input')].some((box) => box.ariaLabel === arguments[0] && !box.disabled)",
    label,
  );

// A task's checkbox, once it can be used (not while a scan or a toggle runs).
async function checkbox(app, label) {
  await waitFor(() => checkboxReady(app, label), { what: `the checkbox "${label}"` });
  return app.session.findByXPath(`//input[@type='checkbox' and @aria-label=${xpathLiteral(label)}]`);
}

// Ticks or unticks a task on the Todos page and waits until the list shows it.
async function flip(app, label, shownAs) {
  await app.session.click(await checkbox(app, label));
  await waitFor(() => checkboxReady(app, shownAs), { what: `the task to show as "${shownAs}"` });
}

describe("the task list of a notes folder", () => {
  let app;
  const week = "\uFEFF# Week\r\n\r\n- [ ] Call Ada about the 🌱 seeds\r\n  * [X] Book tickets\r\n\r\n```\r\n- [ ] not a task\r\n```\r\n";
  before(async () => {
    app = await launchOn({
      "Plans/Week.md": week,
      "Garden.md": "# Garden\n\n1. [ ] Water the ferns\n2. [ ] Plant **marigolds**\n3. [x] Buy compost\n> - [ ] Quoted idea\n",
      "Notes.md": "# Notes\n\nNo tasks here. [ ] is not one.\n",
    });
    await waitFor(() => textOf(app, ".home-task-preview"), { what: "the open tasks on Home" });
  });
  after(() => app?.close());

  test("Home shows the open tasks, and the rail marks the Todos page", async () => {
    assert.match(await textOf(app, ".home-task-heading"), /^Open tasks\s*View all 4$/);
    assert.deepEqual(await textsOf(app, ".home-task-preview button strong"), [
      "Water the ferns",
      "Plant marigolds",
      "Quoted idea",
    ]);
    assert.deepEqual(await textsOf(app, ".home-task-preview button small"), ["Garden.md", "Garden.md", "Garden.md"]);
    assert.match(await textOf(app, ".home-quick-actions"), /Todos\s*4/);
    assert.equal(await railDot(app), true);
  });

  test("the Todos page groups the tasks by note with their counts", async () => {
    await clickButton(app, "Todos");
    await waitFor(async () => (await rowTexts(app)).length === 4, { what: "the open tasks" });
    assert.equal(await textOf(app, ".todo-page .heading-count"), "4");
    assert.equal(
      await inPage(app, "return document.querySelector('.todo-page .heading-count').title"),
      "3 Markdown files checked",
    );
    assert.deepEqual(
      await inPage(app, "return [...document.querySelectorAll('.task-filters button')].map((b) => b.textContent)"),
      ["Open4", "Completed2", "All6"],
    );
    assert.deepEqual(await textsOf(app, ".task-group-path"), ["Garden.md", "Plans/Week.md"]);
    assert.deepEqual(await textsOf(app, ".task-document small"), ["Workspace", "Plans"]);
    assert.equal(await textOf(app, ".task-results-title"), "2 documents with matching tasks");
    await app.screenshot("todos-open");
  });

  test("ticking and unticking rewrite only the box's character, keeping BOM and CR LF", async () => {
    // Done tasks leave the open list: all of them are shown here.
    await clickButton(app, "All6");
    await waitFor(async () => (await rowTexts(app)).includes("Book tickets"), { what: "the done tasks" });
    const before = bytes(app, "Plans/Week.md");

    await flip(app, "Complete: Call Ada about the 🌱 seeds", "Reopen: Call Ada about the 🌱 seeds");
    const ticked = bytes(app, "Plans/Week.md");
    assert.deepEqual(differences(before, ticked), [before.indexOf("[ ]") + 1]);
    assert.equal(ticked.toString("utf8"), week.replace("- [ ] Call", "- [x] Call"));
    assert.equal(await textOf(app, ".todo-page .heading-count"), "3");

    await flip(app, "Reopen: Call Ada about the 🌱 seeds", "Complete: Call Ada about the 🌱 seeds");
    assert.ok(bytes(app, "Plans/Week.md").equals(before), "unticked, the file is as it was");

    // An upper-case X is unticked with a space, and ticked again with a lower-case x.
    await flip(app, "Reopen: Book tickets", "Complete: Book tickets");
    assert.equal(bytes(app, "Plans/Week.md").toString("utf8"), week.replace("[X]", "[ ]"));
    await flip(app, "Complete: Book tickets", "Reopen: Book tickets");
    assert.equal(bytes(app, "Plans/Week.md").toString("utf8"), week.replace("[X]", "[x]"));
    await clickButton(app, "Open4");
  });

  test("a tick after another program changed the note is refused, and the other text stays", async () => {
    await waitFor(async () => (await rowTexts(app)).includes("Water the ferns"), { what: "the garden tasks" });
    const box = await checkbox(app, "Complete: Water the ferns");
    const theirs = "# Garden\n\n1. [ ] Water the ferns twice\n2. [ ] Plant **marigolds**\n3. [x] Buy compost\n> - [ ] Quoted idea\n";
    // The list catches up 180 ms after the watcher's event: the tick comes first.
    writeFileSync(join(app.sandbox.notes, "Garden.md"), theirs);
    await app.session.click(box);
    await waitFor(() => textOf(app, '.todo-page [role="alert"]'), { what: "the refusal" });
    assert.equal(
      await textOf(app, '.todo-page [role="alert"]'),
      "This note changed. The task list has been refreshed; please try again.",
    );
    assert.equal(bytes(app, "Garden.md").toString("utf8"), theirs);
    await waitFor(async () => (await rowTexts(app)).includes("Water the ferns twice"), { what: "the refreshed list" });
    await clickButton(app, "Refresh tasks");
    await waitFor(async () => (await textOf(app, '.todo-page [role="alert"]')) === null, { what: "the message to go" });
  });

  test("a task added by another program appears without Refresh", async () => {
    writeFileSync(join(app.sandbox.notes, "Plans/Later.md"), "- [ ] Repot the basil\n");
    await waitFor(async () => (await rowTexts(app)).includes("Repot the basil"), { what: "the new task" });
    assert.equal(await textOf(app, ".todo-page .heading-count"), "5");
    unlinkSync(join(app.sandbox.notes, "Plans/Later.md"));
    await waitFor(async () => !(await rowTexts(app)).includes("Repot the basil"), { what: "the task to go" });
  });

  test("the rail's dot goes with the last open task and comes back with a new one", async () => {
    for (const task of ["Water the ferns twice", "Plant marigolds", "Quoted idea", "Call Ada about the 🌱 seeds"]) {
      await app.session.click(await checkbox(app, `Complete: ${task}`));
      await waitFor(async () => !(await rowTexts(app)).includes(task), { what: `${task} to leave the open list` });
    }
    await waitFor(async () => !(await railDot(app)), { what: "the dot to go" });
    assert.equal(await textOf(app, ".page-empty h3"), "Nothing left on the list.");
    assert.equal(await textOf(app, ".page-empty p"), "Add a task in any note using - [ ] Your next step.");
    await app.screenshot("todos-empty");

    writeFileSync(join(app.sandbox.notes, "Inbox.md"), "- [ ] Answer the letter\n");
    await waitFor(() => railDot(app), { what: "the dot to come back" });
    await clickButton(app, "Home");
    await waitFor(async () => (await textsOf(app, ".home-task-preview button strong")).join() === "Answer the letter", {
      what: "the new open task on Home",
    });
  });
});

describe("a tick on a note that is open", () => {
  let app;
  const text = "# Errands\n\n- [ ] Post the letter\n- [ ] Buy stamps\n";
  before(async () => {
    app = await launchOn({ "Errands.md": text });
  });
  after(() => app?.close());

  test("writes one character, and the open note shows it at once, saved", async () => {
    await clickButton(app, "Files");
    await waitFor(() => textOf(app, ".document-card"), { what: "the note in the list" });
    await openFromList(app, "Errands.md");
    await clickButton(app, "Todos");
    const before = bytes(app, "Errands.md");
    await app.session.click(await checkbox(app, "Complete: Buy stamps"));
    // Done, it leaves the open tasks.
    await waitFor(async () => !(await rowTexts(app)).includes("Buy stamps"), { what: "the task to leave the open list" });
    assert.deepEqual(differences(before, bytes(app, "Errands.md")), [text.indexOf("[ ] Buy") + 1]);

    await clickButton(app, "Files");
    await waitFor(async () => (await editorLines(app)).includes("- [x] Buy stamps"), { what: "the tick in the editor" });
    assert.deepEqual(await editorLines(app), ["# Errands", "", "- [ ] Post the letter", "- [x] Buy stamps", ""]);
    assert.equal(await saveStatus(app), "Saved");
    assert.equal(await textOf(app, ".notice"), null);
    // Nothing is written back afterwards: the file stays the ticked one.
    await sleep(1200);
    assert.equal(bytes(app, "Errands.md").toString("utf8"), text.replace("[ ] Buy", "[x] Buy"));
  });
});

describe("a folder with many tasks", () => {
  let app;
  before(async () => {
    const files = {};
    for (let n = 0; n < 12; n++) {
      const tasks = Array.from({ length: n === 0 ? 75 : 1 + (n % 5) }, (_, i) => `- [${i % 4 === 3 ? "x" : " "}] Step ${i + 1} of project ${n}`);
      files[n < 6 ? `Projects/Project ${n}.md` : `Project ${n}.md`] = `# Project ${n}\n\n${tasks.join("\n")}\n`;
    }
    app = await launchOn(files);
    await clickButton(app, "Todos");
    await waitFor(async () => (await textsOf(app, ".task-group")).length === 12, { what: "the task groups" });
  });
  after(() => app?.close());

  test("shows three rows per note, all of a chosen note thirty at a time", async () => {
    await app.screenshot("todos-many");
    await clickButton(app, "View all 57 tasks");
    await waitFor(async () => (await rowTexts(app)).length === 30, { what: "the first 30 tasks" });
    assert.equal(await textOf(app, ".task-results-title"), "Projects/Project 0.md");
    await clickButton(app, "Show more · 27 remaining");
    await waitFor(async () => (await rowTexts(app)).length === 57, { what: "all open tasks of the note" });
    await app.screenshot("todos-one-document");
  });
});

describe("a folder with tasks in hundreds of notes", () => {
  let app;
  before(async () => {
    const files = {};
    for (let n = 0; n < 150; n++) files[`Notes/n${String(n).padStart(3, "0")}.md`] = `- [ ] Task of note ${n}\n`;
    app = await launchOn(files);
    await clickButton(app, "Todos");
    await waitFor(async () => (await textOf(app, ".task-results-title")) === "150 documents with matching tasks", {
      what: "the task list",
    });
  });
  after(() => app?.close());

  test("draws the groups as they scroll into view, and all of them in the end", async () => {
    const drawn = () => inPage(app, "return document.querySelectorAll('.task-group').length");
    const first = await drawn();
    assert.ok(first >= 40 && first < 150, `${first} groups drawn at first`);
    const choices = () => inPage(app, "return document.querySelectorAll('.task-document:not(.all-documents)').length");
    assert.ok((await choices()) < 150, "document choices are drawn as they scroll into view too");
    for (let i = 0; i < 20 && ((await drawn()) < 150 || (await choices()) < 150); i++) {
      await inPage(app, "for (const c of document.querySelectorAll('.task-results, .task-documents')) c.scrollTop = c.scrollHeight;");
      await sleep(150);
    }
    assert.equal(await drawn(), 150);
    assert.equal(await choices(), 150);
    assert.equal(await textOf(app, ".task-group:last-of-type .task-group-path"), "Notes/n149.md");
  });
});
