// The real-notes runner as a Vitest run from the interface's folder, so that
// the editor's own modules and packages are the ones measured.
import { fileURLToPath } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));
const ui = fileURLToPath(new URL("../../ui/", import.meta.url));

export default {
  root: ui,
  // This folder has no packages of its own: bare imports come from the interface's.
  resolve: {
    alias: [
      { find: /^diff$/, replacement: `${ui}node_modules/diff/libesm/index.js` },
      { find: /^@milkdown\/kit\/(.*)$/, replacement: `${ui}node_modules/@milkdown/kit/lib/$1.js` },
    ],
  },
  test: {
    globals: true,
    environment: "jsdom",
    include: [`${here}realNotes.run.ts`],
    testTimeout: 3_600_000,
  },
};
