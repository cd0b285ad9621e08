import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

// Chunks: the UI library, the source editor and the Markdown renderer load with
// the page; the visual editor (Milkdown, ProseMirror and the remark Markdown
// tools beneath it) when a note is first opened in it; the PDF viewer and its
// worker only when a PDF is first opened.
const VISUAL_EDITOR_PACKAGES = new RegExp(
  "node_modules/(@milkdown/|prosemirror-|orderedmap/|rope-sequence/|remark-|mdast-|micromark|unified/|unist-|vfile|" +
    "bail/|ccount/|decode-named-character-reference/|devlop/|escape-string-regexp/|extend/|is-plain-obj/|" +
    "longest-streak/|markdown-table/|nanoid/|trough/|zwitch/|diff/)",
);

function chunkFor(id: string): string | null {
  if (!id.includes("node_modules")) return null;
  if (/node_modules\/(react|react-dom|scheduler|lucide-react)\//.test(id)) return "react";
  if (/node_modules\/(@codemirror|@lezer|codemirror|style-mod|w3c-keyname|crelt)\//.test(id)) return "editor";
  if (/node_modules\/(markdown-it|mdurl|uc\.micro|linkify-it|punycode\.js|entities)\//.test(id)) return "markdown";
  if (/node_modules\/pdfjs-dist\//.test(id)) return "pdf";
  if (VISUAL_EDITOR_PACKAGES.test(id)) return "visual-editor";
  return null;
}

export default defineConfig({
  base: "/",
  plugins: [react()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    modulePreload: { polyfill: false },
    rolldownOptions: {
      output: {
        codeSplitting: { groups: [{ name: (id: string) => chunkFor(id), debugName: "vendor chunks" }] },
      },
    },
  },
  test: {
    environment: "node",
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**"],
    // The visual editor's long-note cases take seconds in jsdom; on a busy machine they must not fail on time alone.
    testTimeout: 30_000,
  },
});
