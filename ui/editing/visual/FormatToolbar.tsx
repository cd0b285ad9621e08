import {
  Bold,
  Code,
  Italic,
  Link,
  List,
  ListChecks,
  ListOrdered,
  Plus,
  Quote,
  Redo2,
  SquareCode,
  Strikethrough,
  Table2,
  Undo2,
  type LucideIcon,
} from "lucide-react";
import { memo, type ReactNode } from "react";
import { useStore } from "../../state/useStore";
import type { FormatAction } from "./formatAction";
import type { ToolbarState } from "./toolbarState";
import type { VisualEditorController } from "./VisualEditorController";
import type { VisualEditorStore } from "./visualEditorStore";

interface Control {
  readonly label: string;
  readonly icon: LucideIcon;
  readonly size: number;
  readonly action: FormatAction;
  /** The toolbar state that shows the button pressed, for buttons that have one. */
  readonly pressedBy?: "bold" | "italic" | "strike" | "code";
}

const MARK_CONTROLS: readonly Control[] = [
  { label: "Bold", icon: Bold, size: 16, action: { kind: "bold" }, pressedBy: "bold" },
  { label: "Italic", icon: Italic, size: 16, action: { kind: "italic" }, pressedBy: "italic" },
  { label: "Strikethrough", icon: Strikethrough, size: 16, action: { kind: "strike" }, pressedBy: "strike" },
  { label: "Inline code", icon: Code, size: 16, action: { kind: "code" }, pressedBy: "code" },
];

const BLOCK_CONTROLS: readonly Control[] = [
  { label: "Bullet list", icon: List, size: 17, action: { kind: "bulletList" } },
  { label: "Numbered list", icon: ListOrdered, size: 17, action: { kind: "orderedList" } },
  { label: "Task list", icon: ListChecks, size: 17, action: { kind: "taskList" } },
  { label: "Quote", icon: Quote, size: 16, action: { kind: "quote" } },
  { label: "Code block", icon: SquareCode, size: 16, action: { kind: "codeBlock" } },
  { label: "Insert table", icon: Table2, size: 16, action: { kind: "table" } },
];

const HISTORY_CONTROLS: readonly Control[] = [
  { label: "Undo", icon: Undo2, size: 16, action: { kind: "undo" } },
  { label: "Redo", icon: Redo2, size: 16, action: { kind: "redo" } },
];

const TEXT_STYLES = ["Paragraph", "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5", "Heading 6"];

interface ToolbarProps {
  store: VisualEditorStore;
  controller: VisualEditorController;
  /** The editor is disabled or not ready yet. */
  disabled: boolean;
}

/** The formatting bar above the visual editor; typing redraws it only when what it shows changes. */
export const FormatToolbar = memo(function FormatToolbar({ store, controller, disabled }: ToolbarProps) {
  const toolbar = useStore(store, (state) => state.toolbar);
  const button = (control: Control) => (
    <FormatButton
      key={control.label}
      label={control.label}
      pressed={control.pressedBy ? toolbar[control.pressedBy] : undefined}
      disabled={disabled}
      controller={controller}
      onPress={() => controller.run(control.action)}
    >
      <control.icon size={control.size} aria-hidden="true" />
    </FormatButton>
  );
  return (
    <div className="format-toolbar" role="toolbar" aria-label="Text formatting">
      <TextStyleSelect toolbar={toolbar} disabled={disabled} controller={controller} />
      <span className="format-divider" />
      {MARK_CONTROLS.map(button)}
      <FormatButton
        label="Insert link"
        pressed={undefined}
        disabled={disabled}
        controller={controller}
        onPress={() => store.toggleLinkForm()}
      >
        <Link size={16} aria-hidden="true" />
      </FormatButton>
      <span className="format-divider" />
      {BLOCK_CONTROLS.map(button)}
      <span className="format-divider" />
      {HISTORY_CONTROLS.map(button)}
      {toolbar.table && (
        <>
          <FormatButton
            label="Add table row"
            pressed={undefined}
            disabled={disabled}
            controller={controller}
            onPress={() => controller.run({ kind: "addRow" })}
          >
            <Plus size={12} aria-hidden="true" />
            Row
          </FormatButton>
          <FormatButton
            label="Add table column"
            pressed={undefined}
            disabled={disabled}
            controller={controller}
            onPress={() => controller.run({ kind: "addColumn" })}
          >
            <Plus size={12} aria-hidden="true" />
            Column
          </FormatButton>
        </>
      )}
    </div>
  );
});

function TextStyleSelect({
  toolbar,
  disabled,
  controller,
}: {
  toolbar: ToolbarState;
  disabled: boolean;
  controller: VisualEditorController;
}) {
  return (
    <select
      className="format-select"
      aria-label="Text style"
      title="Text style"
      value={toolbar.heading}
      disabled={disabled}
      onChange={(event) => controller.run({ kind: "heading", level: Number(event.target.value) })}
    >
      {TEXT_STYLES.map((name, level) => (
        <option key={level} value={level}>
          {name}
        </option>
      ))}
    </select>
  );
}

function FormatButton(props: {
  label: string;
  /** Undefined for buttons without a pressed state. */
  pressed: boolean | undefined;
  disabled: boolean;
  controller: VisualEditorController;
  onPress: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      className={props.pressed ? "format-button active" : "format-button"}
      aria-label={props.label}
      title={props.label}
      aria-pressed={props.pressed}
      disabled={props.disabled}
      // The click must not take the focus or the selection from the editor.
      onMouseDown={(event) => {
        event.preventDefault();
        props.controller.repairSelection();
      }}
      onClick={props.onPress}
    >
      {props.children}
    </button>
  );
}
