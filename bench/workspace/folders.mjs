// The notes folders the workspace benchmark opens, generated from fixed seeds
// and kept under bench/.work/workspace/ so that later runs start at once.
// A folder is reused only when its marker names the same recipe.

import { existsSync, mkdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { lcg, markdownNote, WORDS } from "../harness/notes.mjs";

// In a few notes of every generated folder, never in a path: what the search looks for.
export const SEARCH_WORD = "zanzibarite";
export const TYPE_HERE = "Type here.md";
const TYPE_HERE_TEXT = "Type here. A small note in a large folder.\n\n- [ ] try the search while typing\n";
const RECIPE = "workspace notes v1";
// 2024-01-01T00:00:00Z; notes are spread over the following months.
const EPOCH_S = 1704067200;

const AREAS = ["Work", "Personal", "Projects", "Meetings", "Reading", "Journal", "Archive", "Research", "Clients", "Ideas"];

// `count` directories: every area, then sub-folders of them (Work/2021, ...).
function directories(count) {
  const found = AREAS.slice(0, count);
  for (let i = 0; found.length < count; i++) found.push(`${AREAS[i % AREAS.length]}/${2015 + Math.floor(i / AREAS.length)}`);
  return found;
}

// About 0.5 KB of ordinary notes text: a title, a few sentences, sometimes tasks.
function smallNote(random, withWord) {
  const pick = () => WORDS[Math.floor(random() * WORDS.length)];
  const words = (n) => Array.from({ length: n }, pick).join(" ");
  const sentence = () => {
    const text = words(8 + Math.floor(random() * 10));
    return text[0].toUpperCase() + text.slice(1) + ".";
  };
  const lines = [`# ${words(3)}`, ""];
  let size = 0;
  while (size < 380) {
    const line = random() < 0.2 ? `- [${random() < 0.5 ? " " : "x"}] ${words(5)}` : sentence();
    lines.push(line);
    size += line.length + 1;
  }
  if (withWord) lines.splice(2 + Math.floor(random() * (lines.length - 2)), 0, `Found a ${SEARCH_WORD} ${words(2)}.`);
  return lines.join("\n") + "\n";
}

function write(root, path, text, modifiedS) {
  const file = join(root, path);
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, text);
  utimesSync(file, modifiedS, modifiedS);
}

// `notes` generated notes in `folders` directories (plus TYPE_HERE at the
// top), `matches` of them holding SEARCH_WORD; or the given `files`.
function recipeOf({ notes = 0, folders = 1, matches = 0, seed, files = {} }) {
  return JSON.stringify({ RECIPE, notes, folders, matches, seed, files: Object.keys(files) });
}

function generate(root, { notes = 0, folders = 1, matches = 0, seed, files = {} }) {
  const random = lcg(seed);
  const dirs = directories(folders);
  // Spread evenly, so that the chosen notes land in several folders.
  const withWord = new Set(Array.from({ length: matches }, (_, i) => Math.floor(((i + 0.5) * notes) / matches)));
  for (let i = 0; i < notes; i++) {
    const dir = dirs[i % dirs.length];
    const name = `${String(i).padStart(6, "0")} ${WORDS[Math.floor(random() * WORDS.length)]}.md`;
    write(root, `${dir}/${name}`, smallNote(random, withWord.has(i)), EPOCH_S + i * 97);
  }
  for (const [path, make] of Object.entries(files)) write(root, path, make(), EPOCH_S);
}

// The folder `name` under `work`, generated unless a complete one is there.
// What the benchmark types into is written afresh every time: TYPE_HERE, and
// a folder of given files (a few) whole.
export function notesFolder(work, name, recipe) {
  const root = join(work, name);
  const marker = join(work, `${name}.complete`);
  const wanted = recipeOf(recipe);
  if (!existsSync(marker) || readFileSync(marker, "utf8") !== wanted) {
    const started = Date.now();
    process.stdout.write(`generating ${name} (${recipe.notes ?? 0} notes) ... `);
    rmSync(marker, { force: true });
    rmSync(root, { recursive: true, force: true });
    generate(root, recipe);
    writeFileSync(marker, wanted);
    console.log(`${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
  if (recipe.notes) write(root, TYPE_HERE, TYPE_HERE_TEXT, EPOCH_S + recipe.notes * 97);
  else generate(root, recipe);
  return root;
}

export const FOLDERS = {
  big: { notes: 38000, folders: 20, matches: 40, seed: 38000 },
  small: { notes: 9, folders: 3, matches: 2, seed: 10 },
  huge: { notes: 100000, folders: 50, matches: 100, seed: 100000 },
  preview: {
    seed: 5,
    files: {
      "Long notebook.md": () => markdownNote(5 * 1024 * 1024, 7),
      "Short note.md": () => markdownNote(2 * 1024, 11),
    },
  },
};
