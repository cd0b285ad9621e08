import { beforeEach, describe, expect, it } from "vitest";
import { FakeNotesApi, fakeRevision } from "../shell/state/testing/fakeNotesApi";
import { extractTasks } from "./extractTasks";
import { NOTE_CHANGED_MESSAGE, TASK_MOVED_MESSAGE, toggleTask } from "./toggleTask";

const FOLDER = "/home/ada/Notes";
const PATH = "Week.md";

let api: FakeNotesApi;

function tasksOf(content: string) {
  api.files.set(PATH, content);
  return extractTasks({ path: PATH, content, revision: fakeRevision(content) });
}

// The positions at which two texts differ.
function differences(a: string, b: string): number[] {
  expect(b.length).toBe(a.length);
  return [...a].flatMap((_, i) => (a[i] === b[i] ? [] : [i]));
}

beforeEach(() => {
  api = new FakeNotesApi();
});

describe("toggleTask", () => {
  const content = "\uFEFF# Week\r\n- [ ] Call Ada\r\n- [X] Book [ ] tickets\r\n- [x] Water\r\n";

  it.each([
    ["ticks an open task with a lower-case x", 0, "x"],
    ["unticks an upper-case X with a space", 1, " "],
    ["unticks a lower-case x with a space", 2, " "],
  ])("%s, and changes nothing else", async (_, which, written) => {
    const task = tasksOf(content)[which];
    await toggleTask(api, FOLDER, task);
    const after = api.files.get(PATH)!;
    expect(differences(content, after)).toEqual([task.offset]);
    expect(after[task.offset]).toBe(written);
    expect(api.callsOf("save")[0][1]).toMatchObject({ path: PATH, revision: fakeRevision(content) });
  });

  it("refuses when the note changed since the list was made, and writes nothing", async () => {
    const [task] = tasksOf(content);
    api.writeOutside(PATH, content.replace("Call", "Phone"));
    await expect(toggleTask(api, FOLDER, task)).rejects.toBe(NOTE_CHANGED_MESSAGE);
    expect(api.callsOf("save")).toEqual([]);
    expect(api.files.get(PATH)).toBe(content.replace("Call", "Phone"));
  });

  it.each([
    ["the box is no longer a task", (task: { offset: number }) => ({ ...task, offset: task.offset + 3 })],
    ["the task's state differs", (task: { checked: boolean }) => ({ ...task, checked: !task.checked })],
  ])("refuses a task that moved: %s", async (_, moved) => {
    const [task] = tasksOf(content);
    await expect(toggleTask(api, FOLDER, moved(task) as typeof task)).rejects.toBe(TASK_MOVED_MESSAGE);
    expect(api.callsOf("save")).toEqual([]);
  });

  it("passes read and save failures on as they are", async () => {
    const [task] = tasksOf(content);
    api.failNext("read", "Cannot access Week.md: No such file or directory (os error 2)");
    await expect(toggleTask(api, FOLDER, task)).rejects.toBe("Cannot access Week.md: No such file or directory (os error 2)");
    api.failNext("save", "CONFLICT: This note changed on disk.");
    await expect(toggleTask(api, FOLDER, task)).rejects.toBe("CONFLICT: This note changed on disk.");
  });
});
