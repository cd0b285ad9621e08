import { useLayoutEffect, useMemo, useRef, useState } from "react";
import { useStore } from "../../state/useStore";
import type { LinkHost } from "../../state/noteLinks";
import { LinkMenu, useLinkMenu } from "../links/LinkMenu";
import { footnoteNotice } from "../../notes/frontMatter";
import { FindBar } from "../find/FindBar";
import { FormatToolbar } from "./FormatToolbar";
import { LinkForm } from "./LinkForm";
import { VisualEditorController } from "./VisualEditorController";
import { VisualEditorStore } from "./visualEditorStore";
import { VisualFallback } from "./VisualFallback";

export interface VisualEditorProps {
  /** The store's draft, front matter included. */
  text: string;
  disabled: boolean;
  onChange: (text: string) => void;
  /** Switches the window to the Markdown editor. */
  onSource: () => void;
  /**
   * Registers how to pass on at once a change the editor still holds (it
   * passes changes on once their frame is drawn); returns the unregistering.
   */
  holdEdits?: (flush: () => void) => () => void;
  /** Follows links on Ctrl+click and draws the note's own pictures. */
  links?: LinkHost;
}

/**
 * The longest note, in characters, the visual editor opens. Reading Markdown
 * into the editor holds the window for about a second per 30,000 characters,
 * so a 5 MiB note would freeze it for minutes; longer notes get the preview.
 */
export const VISUAL_EDITOR_LIMIT = 1536 * 1024;

export const TOO_LONG_NOTICE =
  "This note is too long for the visual editor. You can read it here and edit it in Markdown mode.";

/**
 * The note as formatted text. Notes it cannot edit faithfully (footnotes, or
 * a failure) or that are too long are shown as the read-only preview with a
 * way to the Markdown editor instead.
 */
export function VisualEditor({ text, disabled, onChange, onSource, holdEdits, links }: VisualEditorProps) {
  const [store] = useState(() => new VisualEditorStore());
  const error = useStore(store, (state) => state.error);
  const notice = useMemo(() => footnoteNotice(text), [text]);
  // Decided when the note opens: a note that grows past the limit while it
  // is edited here stays in the editor.
  const [tooLong] = useState(() => text.length > VISUAL_EDITOR_LIMIT);
  // A failure stays until the editor is mounted again; footnotes only while the text has them.
  const message = error || notice || (tooLong ? TOO_LONG_NOTICE : null);
  if (message) return <VisualFallback message={message} text={text} onSource={onSource} links={links} />;
  return (
    <RichEditor store={store} text={text} disabled={disabled} onChange={onChange} holdEdits={holdEdits} links={links} />
  );
}

function RichEditor({
  store,
  text,
  disabled,
  onChange,
  holdEdits,
  links,
}: Omit<VisualEditorProps, "onSource"> & { store: VisualEditorStore }) {
  const scroll = useRef<HTMLDivElement>(null);
  const menu = useLinkMenu();
  const [controller] = useState(() => {
    const made = new VisualEditorController(store, text, disabled, onChange);
    made.linkSetup = { links, openLinkMenu: menu.openAt };
    return made;
  });
  const ready = useStore(store, (state) => state.ready);
  const linkFormOpen = useStore(store, (state) => state.linkForm.open);

  useLayoutEffect(() => {
    controller.setOnChange(onChange);
  });
  useLayoutEffect(() => controller.mount(scroll.current!), [controller]);
  useLayoutEffect(() => holdEdits?.(() => controller.flush()), [controller, holdEdits]);
  useLayoutEffect(() => controller.setText(text), [controller, text]);
  useLayoutEffect(() => controller.setDisabled(disabled), [controller, disabled]);

  return (
    <div className="rich-editor">
      <FormatToolbar store={store} controller={controller} disabled={disabled || !ready} />
      {linkFormOpen && <LinkForm store={store} controller={controller} />}
      <FindBar find={controller.find} disabled={disabled || !ready} />
      {!ready && <p className="rich-loading">Opening your note…</p>}
      <div className="rich-scroll" ref={scroll} />
      {menu.place && links && <LinkMenu place={menu.place} links={links} close={menu.close} />}
    </div>
  );
}
