import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { makeSandbox, waitFor } from "./harness/app.mjs";
import { chooseEditorMode, inPage, launchOn, openFromHome, typeAtEnd, xpathLiteral } from "./harness/page.mjs";
import { KEY } from "./harness/webdriver.mjs";

// Spelling in the real window: the web view checks words in the locale's
// language, with the dictionaries the system has, and underlines the ones it
// does not know, in both editors. (Its right-click menu is not driven here:
// WebKit shows none in a view that automation controls.)

// Typed into a note: two Dutch words, two English ones and a misspelling.
const TYPED = "goedemorgen vriend hello world wrold ";

// A Dutch dictionary in the person's own spelling folder, so that which words
// count as misspelled depends on the locale and not on the machine.
function addDutchDictionary(sandbox) {
  const folder = join(sandbox.config, "enchant", "hunspell");
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "nl_NL.aff"), "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
  writeFileSync(join(folder, "nl_NL.dic"), "2\ngoedemorgen\nvriend\n");
}

// The locale of the program, whatever the test runner's own is.
const locale = (lang) => ({ LANGUAGE: "", LC_ALL: "", LC_MESSAGES: "", LANG: lang });

// Where the last `word` typed in `editor` is drawn, in window pixels.
const wordBox = (app, editor, word) =>
  inPage(
    app,
    `const [editor, word] = arguments;
     const walker = document.createTreeWalker(document.querySelector(editor), NodeFilter.SHOW_TEXT);
     let found = null;
     for (let node = walker.nextNode(); node; node = walker.nextNode()) {
       for (const match of node.data.matchAll(new RegExp("\\\\b" + word + "\\\\b", "g"))) found = [node, match.index];
     }
     if (!found) return null;
     const range = document.createRange();
     range.setStart(found[0], found[1]);
     range.setEnd(found[0], found[1] + word.length);
     const box = range.getBoundingClientRect();
     return { x: Math.round(box.left), y: Math.round(box.bottom), width: Math.round(box.width) };`,
    editor,
    word,
  );

// How many pixels of the spelling marker's red (dots of about #fc7e7d) lie in
// the band just below each word, as the display shows the window.
async function redUnder(app, editor, words, shot) {
  const file = await app.screenshot(shot);
  const counts = {};
  for (const word of words) {
    const box = await wordBox(app, editor, word);
    assert.ok(box, `${word} is in the editor`);
    const band = `${box.width}x10+${box.x}+${box.y - 5}`;
    const pixels = execFileSync("convert", [file, "-crop", band, "+repage", "-depth", "8", "rgb:-"]);
    let red = 0;
    for (let i = 0; i + 2 < pixels.length; i += 3) {
      const [r, g, b] = pixels.subarray(i, i + 3);
      if (r >= 200 && r - g >= 50 && r - b >= 50) red++;
    }
    counts[word] = red;
  }
  return counts;
}

// Waits until every word of `underlined` is marked, then checks that no word
// of `clean` is.
async function assertUnderlined(app, editor, { underlined, clean }, shot) {
  let counts = {};
  await waitFor(
    async () => {
      counts = await redUnder(app, editor, [...underlined, ...clean], shot);
      return underlined.every((word) => counts[word] > 0);
    },
    { timeoutMs: 15000, intervalMs: 500, what: `${underlined.join(", ")} underlined` },
  ).catch((error) => {
    throw new Error(`${error.message}; red pixels under each word: ${JSON.stringify(counts)}`);
  });
  for (const word of clean) assert.equal(counts[word], 0, `${word} is not underlined: ${JSON.stringify(counts)}`);
}

const SOURCE = ".cm-content";
const VISUAL = ".rich-scroll .ProseMirror";

// The words of TYPED that each locale's language does not know, and those it does.
const LOCALES = [
  { name: "English", lang: "en_US.UTF-8", underlined: ["goedemorgen", "vriend", "wrold"], clean: ["hello", "world"] },
  { name: "Dutch", lang: "nl_NL.UTF-8", underlined: ["hello", "world", "wrold"], clean: ["goedemorgen", "vriend"] },
];

for (const { name, lang, underlined, clean } of LOCALES) {
  describe(`spelling with the locale ${lang}`, () => {
    let app;
    before(async () => {
      const sandbox = makeSandbox();
      addDutchDictionary(sandbox);
      app = await launchOn({ "Draft.md": "# Draft\n\n" }, { sandbox, env: locale(lang) });
    });
    after(() => app.close());

    test(`the Markdown editor underlines the words ${name} does not know`, async () => {
      await openFromHome(app, "Draft.md");
      await typeAtEnd(app, `\n${TYPED}`);
      await assertUnderlined(app, SOURCE, { underlined, clean }, `spelling-source-${name}`);
    });

    test("the visual editor underlines them too", async () => {
      await chooseEditorMode(app, "visual");
      // The page was loaded again for the new mode: its recent notes come with the first listing.
      await waitFor(() => inPage(app, "return document.querySelectorAll('.recent-notes button').length > 0"), {
        what: "the recent notes",
      });
      await app.session.click(
        await app.session.findByXPath(`//*[@class='recent-notes']/button[.//small[normalize-space()=${xpathLiteral("Draft.md")}]]`),
      );
      await waitFor(() => inPage(app, `return !!document.querySelector(${JSON.stringify(VISUAL)})`), {
        timeoutMs: 20000,
        what: "the visual editor",
      });
      await app.session.click(await app.session.find(`${VISUAL} > :last-child`));
      await app.session.press(KEY.control, KEY.end);
      await app.session.typeKeys(`${KEY.enter}${TYPED}`);
      await assertUnderlined(app, VISUAL, { underlined, clean }, `spelling-visual-${name}`);
    });
  });
}
