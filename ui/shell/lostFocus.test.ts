// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { recoverLostFocus } from "./lostFocus";

// jsdom lays nothing out: every element counts as shown unless marked hidden here.
const shown = HTMLElement.prototype.getClientRects;
beforeEach(() => {
  HTMLElement.prototype.getClientRects = function (this: HTMLElement) {
    return (this.closest("[data-hidden]") ? [] : [{}]) as unknown as DOMRectList;
  };
  document.body.innerHTML = `
    <div id="frame">
      <nav><button id="rail">Home</button></nav>
      <div id="search"><input id="field" /><button id="clear">Clear</button></div>
      <div id="notice"><button id="dismiss">Dismiss</button></div>
      <div data-hidden><button id="hidden">Hidden</button></div>
    </div>`;
});
afterEach(() => {
  HTMLElement.prototype.getClientRects = shown;
});

const byId = (id: string) => document.getElementById(id)!;
const flush = () => new Promise((done) => setTimeout(done, 0));

describe("recoverLostFocus", () => {
  test.each([
    ["a removed button gives the focus to its neighbour", "clear", "clear", "field"],
    ["a removed region gives it to the first control further up", "dismiss", "notice", "rail"],
  ])("%s", async (_, focused, removed, expected) => {
    const stop = recoverLostFocus(byId("frame"), () => false);
    byId(focused).focus();
    byId(removed).remove();
    await flush();
    expect(document.activeElement?.id).toBe(expected);
    stop();
  });

  test("skips hidden and disabled controls", async () => {
    (byId("rail") as HTMLButtonElement).disabled = true;
    byId("search").remove();
    byId("frame").insertAdjacentHTML("beforeend", '<button id="last">Last</button>');
    const stop = recoverLostFocus(byId("frame"), () => false);
    byId("dismiss").focus();
    byId("notice").remove();
    await flush();
    expect(document.activeElement?.id).toBe("last");
    stop();
  });

  test("leaves the focus alone when a view is about to place it, or when it is elsewhere", async () => {
    const stop = recoverLostFocus(byId("frame"), () => true);
    byId("clear").focus();
    byId("clear").remove();
    await flush();
    expect(document.activeElement).toBe(document.body);
    stop();

    const stopAgain = recoverLostFocus(byId("frame"), () => false);
    byId("dismiss").focus();
    byId("rail").focus();
    byId("dismiss").remove();
    await flush();
    expect(document.activeElement?.id).toBe("rail");
    stopAgain();
  });
});
