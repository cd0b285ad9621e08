import type { Node } from "@milkdown/kit/prose/model";
import type { EditorView, NodeView, ViewMutationRecord } from "@milkdown/kit/prose/view";

/**
 * Every list item: a checkbox (shown for task items only) before a block
 * holding the item's content. Ticking the box changes the item's `checked`
 * attribute in one transaction.
 */
export class TaskItemView implements NodeView {
  readonly dom: HTMLLIElement;
  readonly contentDOM: HTMLDivElement;
  private readonly checkbox: HTMLInputElement;
  private node: Node;

  constructor(
    node: Node,
    private readonly view: EditorView,
    private readonly getPos: () => number | undefined,
  ) {
    this.node = node;
    this.dom = document.createElement("li");
    this.checkbox = document.createElement("input");
    this.checkbox.type = "checkbox";
    this.checkbox.contentEditable = "false";
    this.checkbox.setAttribute("aria-label", "Complete task");
    this.checkbox.addEventListener("change", this.onToggle);
    this.contentDOM = document.createElement("div");
    this.dom.append(this.checkbox, this.contentDOM);
    this.show();
  }

  update(node: Node): boolean {
    if (node.type !== this.node.type) return false;
    this.node = node;
    this.show();
    return true;
  }

  stopEvent(event: Event): boolean {
    return event.target === this.checkbox;
  }

  // The box and the item's own attributes are ours; only the content is the document's.
  ignoreMutation(mutation: ViewMutationRecord): boolean {
    if (mutation.type === "selection") return false;
    return mutation.target === this.dom || mutation.target === this.checkbox;
  }

  destroy(): void {
    this.checkbox.removeEventListener("change", this.onToggle);
  }

  private readonly onToggle = () => {
    const pos = this.getPos();
    if (!this.view.editable || pos === undefined) {
      this.checkbox.checked = this.node.attrs.checked === true;
      return;
    }
    this.view.dispatch(this.view.state.tr.setNodeAttribute(pos, "checked", this.checkbox.checked));
    // The box shows the item as it is now, also when the change was refused.
    this.show();
  };

  private show(): void {
    const { checked, label, listType, spread } = this.node.attrs;
    const task = checked !== null && checked !== undefined;
    this.dom.dataset.task = String(task);
    this.dom.dataset.label = String(label ?? "");
    this.dom.dataset.listType = String(listType ?? "");
    this.dom.dataset.spread = String(spread ?? "");
    this.checkbox.hidden = !task;
    this.checkbox.checked = checked === true;
  }
}
