// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { focusWhenShown } from "./focusWhenShown";

let root: HTMLElement;
let outside: HTMLButtonElement;

beforeEach(() => {
  document.body.innerHTML = '<section id="reader"></section><button id="outside">elsewhere</button>';
  root = document.getElementById("reader")!;
  outside = document.getElementById("outside") as HTMLButtonElement;
});

afterEach(() => {
  vi.useRealTimers();
});

const editor = (text = "") => {
  const element = document.createElement("div");
  element.className = "editor";
  element.setAttribute("contenteditable", "true");
  element.textContent = text;
  return element;
};

const flush = () => new Promise((done) => setTimeout(done, 0));

describe("focusWhenShown", () => {
  test("focuses the target once it appears, and reports done once", async () => {
    const done = vi.fn();
    focusWhenShown(root, ".editor", { timeoutMs: 1000, caretAtEnd: false, done });
    expect(done).not.toHaveBeenCalled();
    const target = editor();
    target.tabIndex = 0;
    root.append(target);
    await flush();
    expect(document.activeElement).toBe(target);
    root.append(editor());
    await flush();
    expect(done).toHaveBeenCalledTimes(1);
  });

  test("leaves the focus where the person moved it meanwhile", async () => {
    const done = vi.fn();
    focusWhenShown(root, ".editor", { timeoutMs: 1000, caretAtEnd: false, done });
    outside.focus();
    root.append(editor());
    await flush();
    expect(document.activeElement).toBe(outside);
    expect(done).toHaveBeenCalledTimes(1);
  });

  test("puts the caret after the text when asked", () => {
    const target = editor("# Fresh idea");
    target.tabIndex = 0;
    root.append(target);
    focusWhenShown(root, ".editor", { timeoutMs: 1000, caretAtEnd: true, done: () => {} });
    const selection = document.getSelection()!;
    expect(selection.isCollapsed).toBe(true);
    expect([selection.focusNode, selection.focusOffset]).toEqual([target, 1]);
  });

  test("gives up after the wait, and a stopped wait focuses nothing", async () => {
    vi.useFakeTimers();
    const done = vi.fn();
    focusWhenShown(root, ".editor", { timeoutMs: 500, caretAtEnd: false, done });
    vi.advanceTimersByTime(500);
    expect(done).toHaveBeenCalledTimes(1);

    const stop = focusWhenShown(root, ".late", { timeoutMs: 500, caretAtEnd: false, done });
    stop();
    const late = editor();
    late.className = "late";
    late.tabIndex = 0;
    root.append(late);
    await vi.runAllTimersAsync();
    expect(document.activeElement).not.toBe(late);
    expect(done).toHaveBeenCalledTimes(1);
  });
});
