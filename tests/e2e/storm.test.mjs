// A flood of folder changes: memory stays bounded, a quit request is heard
// at once and keeps the draft, and the folder shows exactly what is on disk
// once the flood stops.

import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { sleep, waitFor } from "./harness/app.mjs";
import { startStorm } from "./harness/folderStorm.mjs";
import { clickButton, disk, launchOn, openFromHome, textOf, typeAtEnd } from "./harness/page.mjs";
import { treeMemoryMib } from "./harness/processTree.mjs";

const STORM_MS = 60000;
const MEMORY_BOUND_MIB = 100;
const QUIT_BOUND_MS = 8000;

const exitWithin = (app, ms) => Promise.race([app.exited, sleep(ms).then(() => "still running")]);

// The highest memory of the tree while `running` lasts, sampled every second.
async function peakMemoryDuring(pid, running) {
  let peak = 0;
  let done = false;
  running.finally(() => (done = true));
  while (!done) {
    peak = Math.max(peak, treeMemoryMib(pid));
    await Promise.race([sleep(1000), running]);
  }
  return peak;
}

describe("a flood of folder changes", () => {
  test("memory stays bounded, the listing is exact afterwards, and SIGTERM in a flood ends the app keeping the draft", async () => {
    const app = await launchOn({
      "Plan.md": "# Plan\n\nStep one\n",
      "Tasks.md": "- [ ] water the ferns\n",
      "Swapped/Inside.md": "- [ ] inside the swapped folder\n",
      "Swapped/Deeper/Note.md": "# Deeper\n",
    });
    const swapped = join(app.sandbox.notes, "Swapped");
    try {
      await openFromHome(app, "Plan.md");
      // The idle figure with the editor in use and settled, as it is in the storm.
      await typeAtEnd(app, "Before the storm. ");
      await waitFor(() => disk(app, "Plan.md").endsWith("Before the storm. "), { what: "the first words saved" });
      await sleep(3000);
      let idle = 0;
      for (let sample = 0; sample < 3; sample++, await sleep(1000)) idle = Math.max(idle, treeMemoryMib(app.pid));

      let storm = startStorm(swapped);
      const stormDone = (async () => {
        await sleep(STORM_MS / 2);
        // A draft typed in the middle of the flood is saved.
        await typeAtEnd(app, "Typed in the storm");
        await sleep(STORM_MS / 2);
      })();
      const peak = await peakMemoryDuring(app.pid, stormDone);
      const swaps = await storm.stop();
      assert.ok(swaps > 1000, `the storm ran (${swaps} swaps)`);
      assert.ok(peak - idle < MEMORY_BOUND_MIB, `memory ${idle.toFixed(0)} MiB idle, ${peak.toFixed(0)} MiB at most in the storm`);

      await waitFor(() => disk(app, "Plan.md") === "# Plan\n\nStep one\nBefore the storm. Typed in the storm", {
        what: "the draft typed in the storm saved",
      });
      assert.deepEqual(readdirSync(swapped).sort(), ["Deeper", "Inside.md"]);
      await clickButton(app, "Home");
      await waitFor(async () => /All notes\s*4/.test(await textOf(app, ".home-quick-actions")), {
        what: "every note listed",
      });
      await waitFor(async () => /Todos\s*2/.test(await textOf(app, ".home-quick-actions")), {
        what: "both tasks on the Todos count",
      });

      await openFromHome(app, "Plan.md");
      storm = startStorm(swapped);
      await sleep(3000);
      await typeAtEnd(app, " and the last words");
      process.kill(app.pid, "SIGTERM");
      const asked = Date.now();
      const ended = await exitWithin(app, QUIT_BOUND_MS);
      const quitMs = Date.now() - asked;
      await storm.stop();
      assert.deepEqual(ended, { code: 0, signal: null }, `ended after ${quitMs} ms`);
      assert.equal(disk(app, "Plan.md"), "# Plan\n\nStep one\nBefore the storm. Typed in the storm and the last words");
      console.log(
        `storm: ${swaps} swaps; memory ${idle.toFixed(0)} MiB idle, peak ${peak.toFixed(0)} MiB; quit in ${quitMs} ms`,
      );
    } finally {
      await app.close();
    }
  });
});
