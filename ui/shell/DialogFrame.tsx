import { useId, useLayoutEffect, useRef, type KeyboardEvent, type ReactNode, type Ref } from "react";
import { trapTab } from "./dialogFocus";

export interface DialogFrameProps {
  /** The form's classes beside "modal". */
  className?: string;
  role?: "dialog" | "alertdialog";
  icon: ReactNode;
  title: string;
  /** The sentence under the title, which describes the dialog. */
  text?: ReactNode;
  /** The last refusal, shown above the buttons. */
  error?: string;
  /** A press outside the dialog. */
  dismiss: () => void;
  submit: () => void;
  /** Keys first offered to the dialog; Tab stays inside it unless this handled the key. */
  onKeyDown?: (event: KeyboardEvent<HTMLFormElement>) => void;
  /** A view places the focus itself once the dialog has gone (a new note's editor). */
  focusClaimed?: () => boolean;
  /** What had the focus before the dialog is gone: the focus goes here instead. */
  focusLost?: () => void;
  formRef?: Ref<HTMLFormElement>;
  /** Fields and lists, between the text and the error. */
  children?: ReactNode;
  /** The row of buttons at the bottom. */
  actions: ReactNode;
}

/**
 * The frame every dialog of the window shares: the backdrop, a form that
 * keeps Tab inside it, the icon and title, and the focus given back to where
 * it was when the dialog closes.
 */
export function DialogFrame(props: DialogFrameProps) {
  const { className, role = "dialog", icon, title, text, error = "", dismiss, submit, onKeyDown, formRef, children, actions } = props;
  const titleId = useId();
  const textId = useId();
  // Read when the dialog closes, so callers may pass new functions on each render.
  const focus = useRef(props);
  focus.current = props;

  useLayoutEffect(() => {
    const before = document.activeElement;
    return () => {
      const { focusClaimed, focusLost } = focus.current;
      if (focusClaimed?.()) return;
      if (before instanceof HTMLElement && before !== document.body && before.isConnected) before.focus();
      else focusLost?.();
    };
  }, []);

  return (
    <div
      className="modal-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) dismiss();
      }}
    >
      <form
        ref={formRef}
        className={className ? `modal ${className}` : "modal"}
        role={role}
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={text === undefined ? undefined : textId}
        onKeyDown={(event) => {
          onKeyDown?.(event);
          if (!event.defaultPrevented) trapTab(event);
        }}
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        {icon}
        <h2 id={titleId}>{title}</h2>
        {text !== undefined && <p id={textId}>{text}</p>}
        {children}
        {error !== "" && (
          <p className="modal-error" role="alert">
            {error}
          </p>
        )}
        <div className="modal-actions">{actions}</div>
      </form>
    </div>
  );
}

/** Cancel, then the dialog's main button, which reads "Working…" while its command runs. */
export function CancelAndSubmit(props: {
  label: string;
  working: boolean;
  cancel: () => void;
  danger?: boolean;
  cancelRef?: Ref<HTMLButtonElement>;
}) {
  const { label, working, cancel, danger = false, cancelRef } = props;
  return (
    <>
      <button ref={cancelRef} type="button" disabled={working} onClick={cancel}>
        Cancel
      </button>
      <button type="submit" className={danger ? "primary-button danger" : "primary-button"} disabled={working}>
        {working ? "Working…" : label}
      </button>
    </>
  );
}
