import { ArrowDown, ArrowUp, CaseSensitive, ChevronDown, ChevronRight, Regex, WholeWord, X } from "lucide-react";
import { type KeyboardEvent, type ReactNode, type RefObject, useEffect, useLayoutEffect, useRef } from "react";
import { useStore } from "../../state/useStore";
import type { FindController } from "./findController";
import { findKeyFor, isOtherField } from "./findKeys";
import type { FindQuery } from "./findQuery";

/**
 * The window's keys for the find bar of the editor shown; they also work
 * from outside the editor, except in another field.
 */
function useFindKeys(find: FindController, bar: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const owns = (node: Node) => find.editorContains(node) || !!bar.current?.contains(node);
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (event.defaultPrevented) return;
      const key = findKeyFor(event);
      if (!key || isOtherField(event.target, owns)) return;
      event.preventDefault();
      find.press(key);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [find, bar]);
}

function OptionButton({ label, pressed, onToggle, children }: {
  label: string;
  pressed: boolean;
  onToggle: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      className={pressed ? "find-option active" : "find-option"}
      aria-label={label}
      title={label}
      aria-pressed={pressed}
      onClick={onToggle}
    >
      {children}
    </button>
  );
}

/** Find and replace in the open note, above the editor's text. Shown while open. */
export function FindBar({ find, disabled }: { find: FindController; disabled: boolean }) {
  const open = useStore(find.store, (state) => state.open);
  const bar = useRef<HTMLDivElement>(null);
  useFindKeys(find, bar);
  if (!open) return null;
  return <OpenFindBar find={find} disabled={disabled} bar={bar} />;
}

function OpenFindBar({ find, disabled, bar }: {
  find: FindController;
  disabled: boolean;
  bar: RefObject<HTMLDivElement | null>;
}) {
  const query = useStore(find.store, (state) => state.query);
  const replacement = useStore(find.store, (state) => state.replacement);
  const replaceOpen = useStore(find.store, (state) => state.replaceOpen);
  const status = useStore(find.store, (state) => state.status);
  const error = useStore(find.store, (state) => state.error);
  const notice = useStore(find.store, (state) => state.notice);
  const focus = useStore(find.store, (state) => state.focus);
  const findField = useRef<HTMLInputElement>(null);
  const replaceField = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    const field = focus?.field === "replace" ? replaceField.current : findField.current;
    field?.focus();
    field?.select();
  }, [focus]);

  const toggle = (option: keyof Omit<FindQuery, "text">) => () => find.setQuery({ [option]: !query[option] });
  const onFindKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    if (event.shiftKey) find.previous();
    else find.next();
  };
  const onReplaceKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    if (event.ctrlKey || event.metaKey) find.replaceAll();
    else find.replace();
  };
  // From a field or any of the bar's buttons.
  const onBarKey = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    find.close();
  };
  const replaceLabel = replaceOpen ? "Hide replace" : "Show replace";

  return (
    <div className="find-bar" role="search" aria-label="Find in note" ref={bar} onKeyDown={onBarKey}>
      <button
        type="button"
        className="find-toggle"
        aria-label={replaceLabel}
        title={replaceLabel}
        aria-expanded={replaceOpen}
        onClick={() => find.toggleReplace()}
      >
        {replaceOpen ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
      </button>
      <div className="find-rows">
        <div className="find-row">
          <div className={error ? "find-field invalid" : "find-field"}>
            <input
              ref={findField}
              type="text"
              aria-label="Find"
              placeholder="Find"
              autoComplete="off"
              spellCheck={false}
              value={query.text}
              aria-invalid={error !== ""}
              onChange={(event) => find.setQuery({ text: event.target.value })}
              onKeyDown={onFindKey}
            />
            <OptionButton label="Match case" pressed={query.matchCase} onToggle={toggle("matchCase")}>
              <CaseSensitive size={16} aria-hidden="true" />
            </OptionButton>
            <OptionButton label="Whole word" pressed={query.wholeWord} onToggle={toggle("wholeWord")}>
              <WholeWord size={16} aria-hidden="true" />
            </OptionButton>
            <OptionButton label="Regular expression" pressed={query.regexp} onToggle={toggle("regexp")}>
              <Regex size={15} aria-hidden="true" />
            </OptionButton>
          </div>
          <span className="find-count" aria-live="polite">
            {status}
          </span>
          <button type="button" className="find-button" aria-label="Previous match" title="Previous match (Shift+Enter)"
            onClick={() => find.previous()}>
            <ArrowUp size={15} aria-hidden="true" />
          </button>
          <button type="button" className="find-button" aria-label="Next match" title="Next match (Enter)"
            onClick={() => find.next()}>
            <ArrowDown size={15} aria-hidden="true" />
          </button>
          <button type="button" className="find-button" aria-label="Close find" title="Close (Escape)"
            onClick={() => find.close()}>
            <X size={15} aria-hidden="true" />
          </button>
        </div>
        {replaceOpen && (
          <div className="find-row">
            <div className="find-field">
              <input
                ref={replaceField}
                type="text"
                aria-label="Replace"
                placeholder="Replace"
                autoComplete="off"
                spellCheck={false}
                value={replacement}
                onChange={(event) => find.setReplacement(event.target.value)}
                onKeyDown={onReplaceKey}
              />
            </div>
            <button type="button" className="find-text-button" disabled={disabled} title="Replace (Enter)"
              onClick={() => find.replace()}>
              Replace
            </button>
            <button type="button" className="find-text-button" disabled={disabled} title="Replace all (Ctrl+Enter)"
              onClick={() => find.replaceAll()}>
              Replace all
            </button>
          </div>
        )}
        {error && (
          <p className="find-message find-error" role="alert">
            {error}
          </p>
        )}
        {notice && (
          <p className="find-message" role="status">
            {notice}
          </p>
        )}
      </div>
    </div>
  );
}
