// @vitest-environment jsdom
import { act, createElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { TaskRecord } from "../../tasks/taskRecord";
import { TodosContent, type TodosContentProps } from "./TodosPage";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let container: HTMLDivElement;
let root: Root;
let props: TodosContentProps;

function tasksIn(path: string, count: number, checked = (_: number) => false): TaskRecord[] {
  return Array.from({ length: count }, (_, i) => ({
    path,
    line: i + 1,
    offset: i * 10 + 3,
    text: `${path.replace(/\.md$/, "")} task ${i + 1}`,
    checked: checked(i),
    revision: "r",
  }));
}

function show(changes: Partial<TodosContentProps> = {}): void {
  props = { ...props, ...changes };
  act(() => root.render(createElement(TodosContent, props)));
}

const text = (selector: string) => container.querySelector(selector)?.textContent ?? null;
const texts = (selector: string) => [...container.querySelectorAll(selector)].map((e) => e.textContent);
const rows = () => texts(".task-row .task-text");

function button(name: string): HTMLButtonElement {
  const found = [...container.querySelectorAll("button")].find(
    (b) => (b.getAttribute("aria-label") ?? b.textContent?.trim()) === name,
  );
  if (!found) throw new Error(`no button "${name}"`);
  return found;
}

const click = (name: string) => act(() => button(name).click());

function type(value: string): void {
  const field = container.querySelector<HTMLInputElement>('input[aria-label="Search tasks"]')!;
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, value);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

beforeEach(() => {
  container = document.createElement("div");
  document.body.append(container);
  root = createRoot(container);
  props = {
    tasks: [],
    warnings: [],
    files: 0,
    loading: false,
    counted: true,
    error: "",
    busy: false,
    hasFolder: true,
    refresh: vi.fn(),
    open: vi.fn(),
    toggle: vi.fn(),
    choose: vi.fn(),
  };
});

afterEach(() => {
  act(() => root.unmount());
  container.remove();
});

describe("TodosPage", () => {
  it("shows three rows per note, then all of one note, then more of it thirty at a time", () => {
    show({ tasks: [...tasksIn("Garden.md", 5), ...tasksIn("Projects/Archive/Big.md", 75)], files: 12 });
    expect(text(".heading-count")).toBe("80");
    expect(container.querySelector(".heading-count")?.getAttribute("title")).toBe("12 Markdown files checked");
    expect(texts(".task-document strong")).toEqual(["All documents", "Garden", "Big"]);
    expect(texts(".task-document small")).toEqual(["Workspace", "Projects/Archive"]);
    expect(text(".task-documents-label")).toBe("DOCUMENTS · 2");
    expect(text(".task-results-title")).toBe("2 documents with matching tasks");
    expect(rows()).toEqual(["Garden task 1", "Garden task 2", "Garden task 3", "Projects/Archive/Big task 1", "Projects/Archive/Big task 2", "Projects/Archive/Big task 3"]);

    click("View all 5 tasks");
    expect(text(".task-results-title")).toBe("Garden.md");
    expect(rows()).toHaveLength(5);
    expect(container.querySelector(".task-show-more")).toBeNull();

    act(() => container.querySelector<HTMLButtonElement>('.task-document[title="Projects/Archive/Big.md"]')!.click());
    expect(rows()).toHaveLength(30);
    click("Show more · 45 remaining");
    expect(rows()).toHaveLength(60);
    click("Show more · 15 remaining");
    expect(rows()).toHaveLength(75);
    expect(container.querySelector(".task-show-more")).toBeNull();
    expect(button("Toggle tasks in Projects/Archive/Big.md").disabled).toBe(true);

    click("All documents");
    expect(rows()).toHaveLength(6);
  });

  it("counts over all tasks while the search narrows the groups, and searching clears the selection", () => {
    show({ tasks: [...tasksIn("Garden.md", 2, (i) => i === 0), ...tasksIn("Work.md", 4)] });
    expect(texts(".task-filters button")).toEqual(["Open5", "Completed1", "All6"]);
    click("View all 4 tasks");
    expect(text(".task-results-title")).toBe("Work.md");
    type("  GARDEN ");
    expect(text(".task-results-title")).toBe("1 documents with matching tasks");
    expect(rows()).toEqual(["Garden task 2"]);
    expect(texts(".task-filters button")).toEqual(["Open5", "Completed1", "All6"]);
    expect(button("Open5").getAttribute("aria-pressed")).toBe("true");

    type("nothing like it");
    expect(text(".page-empty h3")).toBe("No matching tasks");
    expect(text(".page-empty p")).toBe("Try a different word or file name.");
  });

  it("shows the counts as still being counted until the first scan ends, never as 0", () => {
    show({ tasks: [], counted: false, loading: true });
    expect(text(".heading-count")).toBe("…");
    expect(container.querySelector(".heading-count")?.getAttribute("title")).toBe("Still counting tasks");
    expect(texts(".task-filter-count")).toEqual(["…", "…", "…"]);
    show({ tasks: tasksIn("Garden.md", 2), counted: true, loading: false });
    expect(text(".heading-count")).toBe("2");
    expect(texts(".task-filter-count")).toEqual(["2", "0", "2"]);
  });

  it("makes the document list one Tab stop, with the arrow keys, Home and End inside it", () => {
    show({ tasks: [...tasksIn("Garden.md", 1), ...tasksIn("Work.md", 1), ...tasksIn("Home.md", 1)] });
    const choices = () => [...container.querySelectorAll<HTMLButtonElement>(".task-document")];
    const stops = () => choices().filter((choice) => choice.tabIndex === 0).map((choice) => choice.title || "All");
    expect(stops()).toEqual(["All"]);
    const press = (key: string) =>
      act(() => void document.activeElement!.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true })));
    act(() => choices()[0].focus());
    press("ArrowDown");
    expect(document.activeElement).toBe(choices()[1]);
    expect(stops()).toEqual(["Garden.md"]);
    press("End");
    expect(document.activeElement).toBe(choices()[3]);
    press("Home");
    expect(document.activeElement).toBe(choices()[0]);
  });

  it("says when the filter leaves nothing of the selected document", () => {
    show({ tasks: [...tasksIn("Garden.md", 4), ...tasksIn("Work.md", 1, () => true)] });
    click("View all 4 tasks");
    click("Completed1");
    expect(texts(".page-empty h3")).toEqual(["No matching tasks in this document."]);
    click("View all documents");
    expect(text(".task-results-title")).toBe("1 documents with matching tasks");
    expect(rows()).toEqual(["Work task 1"]);
  });

  it.each([
    ["open", "Nothing left on the list."],
    ["all", "No tasks here yet."],
  ])("with no tasks and the filter %s shows the hint with the sample task", (filter, heading) => {
    show({ tasks: [] });
    if (filter === "all") click("All0");
    expect(text(".page-empty h3")).toBe(heading);
    expect(text(".page-empty p")).toBe("Add a task in any note using - [ ] Your next step.");
    expect(text(".page-empty code")).toBe("- [ ] Your next step");
  });

  it("collapses and expands groups, and ticks and opens tasks", () => {
    show({ tasks: [...tasksIn("Garden.md", 2), ...tasksIn("Work.md", 1, () => true)] });
    click("All3");
    click("Collapse all");
    expect(rows()).toEqual([]);
    expect(button("Toggle tasks in Garden.md").getAttribute("aria-expanded")).toBe("false");
    click("Toggle tasks in Work.md");
    expect(rows()).toEqual(["Work task 1"]);
    click("Expand all");
    expect(rows()).toHaveLength(3);

    const done = container.querySelector<HTMLInputElement>('input[aria-label="Reopen: Work task 1"]')!;
    expect(done.closest(".task-row")?.className).toBe("task-row completed");
    act(() => done.click());
    expect(props.toggle).toHaveBeenCalledWith(props.tasks[2]);
    click("Open note Garden.md");
    act(() => container.querySelector<HTMLButtonElement>(".task-open")!.click());
    expect(props.open).toHaveBeenCalledTimes(2);
    expect(text(".task-line")).toBe("Line 1");
  });

  it("shows errors and warnings, and locks the checkboxes while scanning or busy", () => {
    show({
      tasks: tasksIn("Garden.md", 1),
      error: "This task moved. Refresh the task list and try again.",
      warnings: ["a.md: This note is not valid UTF-8 text.", "b.md: This is not a regular file."],
      loading: true,
    });
    expect(text('[role="alert"]')).toBe("This task moved. Refresh the task list and try again.");
    expect(text(".todo-warnings summary")).toBe("Some files could not be checked (2)");
    expect(texts(".todo-warnings p")).toHaveLength(2);
    expect(container.querySelector<HTMLInputElement>(".task-row input")!.disabled).toBe(true);
    expect(button("Refresh tasks").disabled).toBe(true);
    expect(container.querySelector(".spin")).not.toBeNull();
    show({ loading: false, busy: true });
    expect(container.querySelector<HTMLInputElement>(".task-row input")!.disabled).toBe(true);
    expect(button("Open note Garden.md").disabled).toBe(true);
    show({ busy: false });
    click("Refresh tasks");
    expect(props.refresh).toHaveBeenCalled();
  });

  it("without a folder shows only the heading, a disabled Refresh and the invitation", () => {
    show({ hasFolder: false });
    expect(button("Refresh tasks").disabled).toBe(true);
    expect(text(".page-empty p")).toBe("Open a folder to collect tasks from your Markdown files.");
    click("Open a notes folder");
    expect(props.choose).toHaveBeenCalled();
    expect(container.querySelector(".todo-controls")).toBeNull();
  });
});
