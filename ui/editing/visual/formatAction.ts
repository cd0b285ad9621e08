/** What a toolbar control asks of the editor; the editor's chunk maps each to its command. */
export type FormatAction =
  | { readonly kind: "heading"; readonly level: number }
  | { readonly kind: "bold" }
  | { readonly kind: "italic" }
  | { readonly kind: "strike" }
  | { readonly kind: "code" }
  | { readonly kind: "bulletList" }
  | { readonly kind: "orderedList" }
  | { readonly kind: "taskList" }
  | { readonly kind: "quote" }
  | { readonly kind: "codeBlock" }
  | { readonly kind: "table" }
  | { readonly kind: "undo" }
  | { readonly kind: "redo" }
  | { readonly kind: "addRow" }
  | { readonly kind: "addColumn" }
  | { readonly kind: "link"; readonly address: string };
