import { X } from "lucide-react";

export interface NoticeProps {
  error: string;
  conflict: boolean;
  hasNote: boolean;
  busy: boolean;
  saveCopy: () => void;
  reload: () => void;
  retrySave: () => void;
  dismiss: () => void;
}

/** The store's error under the top bar. A conflict cannot be dismissed, only resolved. */
export function Notice({ error, conflict, hasNote, busy, saveCopy, reload, retrySave, dismiss }: NoticeProps) {
  if (error === "") return null;
  return (
    <div role="alert" className={conflict ? "notice conflict" : "notice"}>
      <span className="notice-message">{error}</span>
      <div className="notice-actions">
        {hasNote && (
          <>
            <button type="button" disabled={busy} onClick={saveCopy}>
              Save a copy
            </button>
            {conflict ? (
              <button type="button" disabled={busy} onClick={reload}>
                Reload disk version
              </button>
            ) : (
              <button type="button" disabled={busy} onClick={retrySave}>
                Retry save
              </button>
            )}
          </>
        )}
        {!conflict && (
          <button type="button" className="notice-dismiss" aria-label="Dismiss error" onClick={dismiss}>
            <X size={14} aria-hidden="true" />
          </button>
        )}
      </div>
    </div>
  );
}
