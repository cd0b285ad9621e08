// Spelling is checked in prose only: code, addresses, raw HTML and the front
// matter are marked spellcheck="false", which the web view honours inside
// the editable content. Only what is drawn is marked.

import { syntaxTree } from "@codemirror/language";
import { RangeSetBuilder } from "@codemirror/state";
import { Decoration, type DecorationSet, type EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";
import { frontMatterLength } from "./frontMatterLength";

const NOT_PROSE = new Set(["FencedCode", "CodeBlock", "InlineCode", "URL", "Autolink", "HTMLBlock", "HTMLTag", "CommentBlock"]);

const notChecked = Decoration.mark({ attributes: { spellcheck: "false" } });

function exclusions(view: EditorView): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  const frontMatter = frontMatterLength(view.state.doc);
  let marked = 0;
  if (frontMatter > 0) {
    builder.add(0, frontMatter, notChecked);
    marked = frontMatter;
  }
  const tree = syntaxTree(view.state);
  for (const { from, to } of view.visibleRanges) {
    tree.iterate({
      from: Math.max(from, marked),
      to,
      enter: (node) => {
        if (!NOT_PROSE.has(node.name)) return;
        // A node reaching over two drawn ranges is marked once.
        if (node.from >= marked && node.to > node.from) {
          builder.add(node.from, node.to, notChecked);
          marked = node.to;
        }
        return false;
      },
    });
  }
  return builder.finish();
}

export const spellingExclusions = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;

    constructor(view: EditorView) {
      this.decorations = exclusions(view);
    }

    update(update: ViewUpdate) {
      if (update.docChanged || update.viewportChanged || syntaxTree(update.startState) !== syntaxTree(update.state)) {
        this.decorations = exclusions(update.view);
      }
    }
  },
  { decorations: (plugin) => plugin.decorations },
);
