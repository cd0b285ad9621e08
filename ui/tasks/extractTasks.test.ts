import { describe, expect, it } from "vitest";
import { extractTasks } from "./extractTasks";

const note = (content: string) => ({ path: "Plans/Week.md", content, revision: "r1" });

// Each task as "line:checked:text".
const found = (content: string) =>
  extractTasks(note(content)).map((task) => `${task.line}:${task.checked ? "x" : " "}:${task.text}`);

describe("extractTasks", () => {
  it.each([
    ["open task", "- [ ] Your next step", ["1: :Your next step"]],
    ["lower-case x", "- [x] Done", ["1:x:Done"]],
    ["upper-case X", "- [X] Done", ["1:x:Done"]],
    ["asterisk bullet", "* [ ] Star", ["1: :Star"]],
    ["plus bullet", "+ [ ] Plus", ["1: :Plus"]],
    ["ordered item", "1. [ ] First", ["1: :First"]],
    ["ordered item with parenthesis", "3) [x] Third", ["1:x:Third"]],
    ["box and nothing after it", "- [ ]", ["1: :Untitled task"]],
    ["box and only spaces after it", "- [ ]   ", ["1: :Untitled task"]],
    ["empty brackets", "- [] Nope", []],
    ["hyphen in the box", "- [-] Nope", []],
    ["text straight after the box", "- [ ]Nope", []],
    ["box not at the start", "- Call [ ] Anna", []],
    ["plain paragraph", "[ ] Not in a list", []],
    ["heading", "# [ ] Heading", []],
    ["nested list", "- Parent\n  - [ ] Child\n    1. [x] Grandchild", ["2: :Child", "3:x:Grandchild"]],
    ["inside a block quote", "> - [ ] Quoted\n> - [x] Also", ["1: :Quoted", "2:x:Also"]],
    ["second paragraph of an item", "- First\n\n  [ ] Second paragraph", []],
    ["fenced code", "```\n- [ ] Code\n```", []],
    ["indented code", "    - [ ] Code", []],
    ["table cell", "| a | b |\n|---|---|\n| - [ ] cell | x |", []],
    ["HTML block", "<div>\n- [ ] Inside HTML\n</div>", []],
    ["HTML comment", "<!--\n- [ ] Commented out\n-->", []],
    ["YAML front matter", "---\ntodo: x\n- [ ] In front matter\n---\n- [ ] Body", ["5: :Body"]],
    ["TOML front matter", "+++\ntitle = 'a'\n- [ ] In front matter\n+++\n\n- [ ] Body", ["6: :Body"]],
    ["text over two lines", "- [ ] Buy milk\n  and bread", ["1: :Buy milk and bread"]],
    ["hard break", "- [ ] One  \n  two", ["1: :One two"]],
    [
      "markup removed",
      "- [ ] **Bold** and `code` with [a link](https://example.org) ![the alt](i.png) <b>html</b>",
      ["1: :Bold and code with a link the alt html"],
    ],
    ["escapes and entities", "- [ ] 1 \\* 2 &amp; 3", ["1: :1 * 2 & 3"]],
    ["markup only", "- [ ] <br>", ["1: :Untitled task"]],
  ])("%s", (_, content, expected) => {
    expect(found(content)).toEqual(expected);
  });

  it("points at the state character of the content as read, BOM and CR LF included", () => {
    const content = "\uFEFF# Week\r\n\r\n- [ ] Call Ada\r\n  * [X] Book 🚆 tickets\r- [x] Water plants\n";
    const tasks = extractTasks(note(content));
    expect(tasks.map((t) => [t.line, content[t.offset], content.slice(t.offset - 1, t.offset + 2)])).toEqual([
      [3, " ", "[ ]"],
      [4, "X", "[X]"],
      [5, "x", "[x]"],
    ]);
    expect(tasks[0]).toEqual({
      path: "Plans/Week.md",
      line: 3,
      offset: content.indexOf("[ ]") + 1,
      text: "Call Ada",
      checked: false,
      revision: "r1",
    });
  });

  it("takes the first box of the task's line, and counts UTF-16 units before it", () => {
    const content = "> 🌱 quote\n> - [x] Sprout [ ] inside\n";
    const [task] = extractTasks(note(content));
    expect(task.offset).toBe(content.indexOf("[x]") + 1);
    expect(task.text).toBe("Sprout [ ] inside");
  });
});
