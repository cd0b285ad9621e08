import { codeBlockSchema, imageSchema, paragraphSchema } from "@milkdown/kit/preset/commonmark";

const asText = (value: unknown): string => (value === null || value === undefined ? "" : String(value));

/**
 * Code blocks keep the words after the language in their fence ("js title=x"),
 * which the preset would drop.
 */
export const codeBlockWithMeta = codeBlockSchema.extendSchema((previous) => (ctx) => {
  const base = previous(ctx);
  return {
    ...base,
    attrs: { ...base.attrs, meta: { default: "", validate: "string" } },
    parseMarkdown: {
      match: ({ type }) => type === "code",
      runner: (state, node, type) => {
        state.openNode(type, { language: asText(node.lang), meta: asText(node.meta) });
        const code = asText(node.value);
        if (code !== "") state.addText(code);
        state.closeNode();
      },
    },
    toMarkdown: {
      match: (node) => node.type.name === "code_block",
      runner: (state, node) => {
        const { language, meta } = node.attrs;
        state.addNode("code", undefined, node.textContent, meta ? { lang: language, meta } : { lang: language });
      },
    },
  };
});

/**
 * Images take their attributes as strings whatever the Markdown reader gives.
 * Outside the editor (a copy to the clipboard) an image becomes an element
 * without a source, so nothing is fetched; the editor itself draws a placeholder.
 */
export const imageWithTextAttributes = imageSchema.extendSchema((previous) => (ctx) => {
  const base = previous(ctx);
  return {
    ...base,
    toDOM: (node) => ["img", { "data-src": node.attrs.src, alt: node.attrs.alt, title: node.attrs.title }],
    parseDOM: [
      {
        tag: "img[data-src]",
        getAttrs: (dom) => {
          const element = dom as HTMLElement;
          return {
            src: asText(element.getAttribute("data-src")),
            alt: asText(element.getAttribute("alt")),
            title: asText(element.getAttribute("title")),
          };
        },
      },
      ...(base.parseDOM ?? []),
    ],
    parseMarkdown: {
      match: ({ type }) => type === "image",
      runner: (state, node, type) => {
        state.addNode(type, { src: asText(node.url), alt: asText(node.alt), title: asText(node.title) });
      },
    },
  };
});

/**
 * A paragraph's soft line breaks stay line breaks when the browser's typing
 * is read back into the document: otherwise the reading turns them into
 * spaces, and typing one word reflows the paragraph it was typed in.
 */
export const paragraphWithLineBreaks = paragraphSchema.extendSchema((previous) => (ctx) => ({
  ...previous(ctx),
  whitespace: "pre",
}));
