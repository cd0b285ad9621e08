import { defineConfig } from "vite";

// The task extraction alone, as one classic script that defines the global
// `FernleafTasks`: the command line runs it in the script engine the web view
// ships, with no page, no modules and no window.
export default defineConfig({
  build: {
    outDir: "dist-tasks",
    emptyOutDir: true,
    target: "es2022",
    minify: true,
    lib: {
      entry: "tasks/commandLineTasks.ts",
      formats: ["iife"],
      name: "FernleafTasks",
      fileName: () => "tasks.js",
    },
  },
});
