// An unpaced flood of folder changes, from a process of its own so that the
// test's event loop stays free: a sub-folder swapped for a symbolic link to
// it and back, as fast as the system allows, until stopped.

import { spawn } from "node:child_process";

const SWAP = `
const { renameSync, symlinkSync, unlinkSync } = require("node:fs");
const [folder, parked, link] = process.argv.slice(1);
let swaps = 0;
process.on("SIGTERM", () => { console.log(String(swaps)); process.exit(0); });
// Whole swaps in batches; between batches the stop signal can come in.
const batch = () => {
  for (let i = 0; i < 200; i++) {
    renameSync(folder, parked);
    symlinkSync(parked, link);
    unlinkSync(link);
    renameSync(parked, folder);
    swaps++;
  }
  setImmediate(batch);
};
batch();
`;

/** Starts swapping `folder`; stop() ends it once a swap is complete and answers how many there were. */
export function startStorm(folder) {
  const child = spawn(process.execPath, ["-e", SWAP, folder, `${folder}.parked`, folder], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  let output = "";
  child.stdout.on("data", (chunk) => (output += chunk));
  const ended = new Promise((done) => child.on("exit", () => done(Number(output.trim()))));
  return {
    stop() {
      child.kill("SIGTERM");
      return ended;
    },
  };
}
