// The sandbox desktop's default browser for http, https and mailto: a
// script that writes down each address it is given.

import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

// `program`: the browser's command line before the address; by default a
// script that writes down each address it is given.
export function installRecordingBrowser(sandbox, program) {
  const opened = join(sandbox.root, "opened.txt");
  const script = join(sandbox.root, "browser.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(script, 0o755);
  const applications = join(sandbox.data, "applications");
  mkdirSync(applications, { recursive: true });
  const schemes = ["http", "https", "mailto"].map((scheme) => `x-scheme-handler/${scheme}`);
  writeFileSync(
    join(applications, "recording-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Recording browser\nExec=${program ?? script} %u\nMimeType=${schemes.join(";")};\n`,
  );
  writeFileSync(
    join(sandbox.config, "mimeapps.list"),
    `[Default Applications]\n${schemes.map((type) => `${type}=recording-browser.desktop`).join("\n")}\n`,
  );
  return () => (existsSync(opened) ? readFileSync(opened, "utf8").split("\n").filter(Boolean) : []);
}

