import { Ellipsis, FileText, Maximize2, Minimize2, RefreshCw, X } from "lucide-react";
import { useEffect, useRef, type ReactNode } from "react";
import { AssetViewer } from "../../editing/viewer/AssetViewer";
import { useDocument, useStores, useWorkspace } from "../stores";
import { placeBelow } from "../ContextMenu";
import { useFileMenu } from "../files/FileMenu";
import { useStore } from "../../state/useStore";
import { CompareView } from "./CompareView";
import { ConflictBar } from "./ConflictBar";
import { EditingArea } from "./EditingArea";
import { EditingControls } from "./EditingControls";
import { focusWhenShown, READER_FOCUS_TARGET } from "./focusWhenShown";

// The visual editor's first opening loads its code, which on a busy machine takes seconds.
const READER_FOCUS_WAIT_MS = 20000;

function FocusButton({ focused, toggle }: { focused: boolean; toggle: () => void }) {
  const label = focused ? "Show notes and folders" : "Focus on document";
  const Icon = focused ? Minimize2 : Maximize2;
  return (
    <button type="button" className="icon-button" aria-label={label} title={label} onClick={toggle}>
      <Icon size={15} aria-hidden="true" />
    </button>
  );
}

function CloseButton({ disabled, close }: { disabled: boolean; close: () => void }) {
  return (
    <button
      type="button"
      className="icon-button"
      aria-label="Back to notes"
      title="Close document"
      disabled={disabled}
      onClick={close}
    >
      <X size={15} aria-hidden="true" />
    </button>
  );
}

/** Rename, move and delete of the shown file, as its card's menu offers them. */
function FileActionsButton({ path }: { path: string }) {
  const openMenu = useFileMenu();
  return (
    <button
      type="button"
      className="icon-button"
      aria-label="File actions"
      aria-haspopup="menu"
      title="Rename, move or delete"
      onClick={(event) => openMenu({ path, folder: false }, placeBelow(event.currentTarget), event.currentTarget, true)}
    >
      <Ellipsis size={15} aria-hidden="true" />
    </button>
  );
}

/** The shown file's path, its own actions, then the focus and close buttons. */
function ReaderHeader(props: {
  path: string;
  focused: boolean;
  toggleFocus: () => void;
  closeDisabled: boolean;
  close: () => void;
  children: ReactNode;
}) {
  return (
    <div className="notes-reader-header">
      <span className="notes-reader-path" title={props.path}>
        {props.path}
      </span>
      <div className="topbar-actions">
        {props.children}
        <FileActionsButton path={props.path} />
        <FocusButton focused={props.focused} toggle={props.toggleFocus} />
        <CloseButton disabled={props.closeDisabled} close={props.close} />
      </div>
    </div>
  );
}

/** The document viewer: a PDF or image, the open note, or an invitation to pick one. */
export function ReaderPane() {
  const { workspace, conflicts } = useStores();
  const busy = useDocument((state) => state.busy);
  const openNotePath = useDocument((state) => state.note?.path ?? null);
  const readerOpen = useWorkspace((state) => state.readerOpen);
  const assetTarget = useWorkspace((state) => state.assetTarget);
  const asset = useWorkspace((state) => state.asset);
  const focused = useWorkspace((state) => state.readerFocused);
  const focusRequest = useWorkspace((state) => state.focusRequest);
  const comparing = useStore(conflicts, (state) => state.comparing !== null || state.loading || state.error !== "");
  const section = useRef<HTMLElement>(null);
  const assetPath = readerOpen && assetTarget ? assetTarget.path : null;
  const notePath = readerOpen && !assetTarget ? openNotePath : null;
  const toggleFocus = () => workspace.toggleReaderFocus();
  // The pane goes back to its empty state: the focus goes back to the file list.
  const close = async () => {
    if (await workspace.closeReader()) workspace.requestFocus("files");
  };

  useEffect(() => {
    if ((focusRequest !== "reader" && focusRequest !== "reader-end") || !section.current) return;
    return focusWhenShown(section.current, READER_FOCUS_TARGET, {
      timeoutMs: READER_FOCUS_WAIT_MS,
      caretAtEnd: focusRequest === "reader-end",
      done: () => workspace.focusHandled(),
    });
  }, [focusRequest, workspace]);

  const refreshFile = () => workspace.refreshFile();
  if (assetPath !== null) {
    return (
      <section className="notes-reader" aria-label="Document viewer" ref={section}>
        <ReaderHeader path={assetPath} focused={focused} toggleFocus={toggleFocus} closeDisabled={false} close={() => void close()}>
          <button type="button" className="quiet-button" disabled={asset.loading} onClick={refreshFile}>
            <RefreshCw className={asset.loading ? "spin" : undefined} size={14} aria-hidden="true" /> Refresh file
          </button>
        </ReaderHeader>
        {asset.error !== "" ? (
          <p className="asset-message" role="alert">
            {asset.error}
          </p>
        ) : asset.asset ? (
          <AssetViewer asset={asset.asset} />
        ) : (
          <p className="asset-message">{asset.loading ? "Loading file…" : "No preview available."}</p>
        )}
      </section>
    );
  }
  if (notePath !== null) {
    return (
      <section className="notes-reader" aria-label="Document viewer" ref={section}>
        <ReaderHeader path={notePath} focused={focused} toggleFocus={toggleFocus} closeDisabled={busy} close={() => void close()}>
          <EditingControls />
        </ReaderHeader>
        <ConflictBar path={notePath} />
        {comparing ? <CompareView /> : <EditingArea />}
      </section>
    );
  }
  return (
    <section className="notes-reader" aria-label="Document viewer" ref={section}>
      <div className="notes-reader-empty">
        <FileText size={30} aria-hidden="true" />
        <h2>A little room to read.</h2>
        <p>Choose a note or file to view it here.</p>
      </div>
    </section>
  );
}
