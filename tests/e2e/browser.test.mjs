import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { App, makeSandbox, sleep, waitFor } from "./harness/app.mjs";
import { installRecordingBrowser } from "./harness/browser.mjs";

// Web addresses a person chooses to open go to the desktop's default
// browser, and nothing else does. The desktop here is the sandbox's: its
// default browser for http, https and mailto is a script that writes down
// each address it is given.

describe("opening an address in the browser", () => {
  let app;
  let opened;
  before(async () => {
    const sandbox = makeSandbox();
    opened = installRecordingBrowser(sandbox);
    app = await App.launch({ sandbox });
  });
  after(() => app.close());

  test("hands web and mail addresses to the desktop's browser exactly as given", async () => {
    const addresses = ["https://example.org/a%20b?q=1&r=2#top", "http://example.org/", "mailto:ana@example.org"];
    for (const url of addresses) assert.deepEqual(await app.invoke("open_in_browser", { url }), { ok: null });
    await waitFor(() => opened().length === addresses.length, { what: "the browser to be started three times" });
    assert.deepEqual(opened(), addresses);
  });

  test("refuses files, scripts and other programs' addresses, and starts nothing", async () => {
    const before = opened().length;
    const refused = {
      "file:///etc/passwd": "Fernleaf opens only http, https and mailto addresses in the browser, not file: ones.",
      "javascript:alert(1)":
        "Fernleaf opens only http, https and mailto addresses in the browser, not javascript: ones.",
      "vscode://file/etc/passwd":
        "Fernleaf opens only http, https and mailto addresses in the browser, not vscode: ones.",
      "Notes/Plan.md":
        "This address cannot be opened in the browser: it is not a complete http, https or mailto address.",
      "https://example.org/ --new-window":
        "This address cannot be opened in the browser: it is not a complete http, https or mailto address.",
    };
    for (const [url, error] of Object.entries(refused)) {
      assert.deepEqual(await app.invoke("open_in_browser", { url }), { error, code: "unsupported" }, url);
    }
    await sleep(500);
    assert.equal(opened().length, before);
  });
});

describe("a desktop with no browser", () => {
  let app;
  before(async () => {
    const sandbox = makeSandbox();
    // A default browser whose program is missing counts as none.
    installRecordingBrowser(sandbox, join(sandbox.root, "no-such-browser"));
    app = await App.launch({ sandbox });
  });
  after(() => app.close());

  test("fails the command and says so", async () => {
    assert.deepEqual(await app.invoke("open_in_browser", { url: "https://example.org/" }), {
      error: "No browser is set up on this computer to open the address.",
      code: "not_found",
    });
  });
});
