import { X } from "lucide-react";
import { memo, useEffect, useRef } from "react";
import { useStore } from "../../state/useStore";
import { SAMPLE_LINK_ADDRESS } from "./linkAddress";
import type { VisualEditorController } from "./VisualEditorController";
import type { VisualEditorStore } from "./visualEditorStore";

/** The address for "Insert link", below the toolbar. */
export const LinkForm = memo(function LinkForm({
  store,
  controller,
}: {
  store: VisualEditorStore;
  controller: VisualEditorController;
}) {
  const address = useStore(store, (state) => state.linkForm.address);
  const error = useStore(store, (state) => state.linkForm.error);
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => field.current?.focus(), []);

  return (
    <form
      className="link-form"
      onSubmit={(event) => {
        event.preventDefault();
        controller.submitLink();
      }}
    >
      <label htmlFor="link-url">Link</label>
      <input
        id="link-url"
        ref={field}
        type="text"
        inputMode="url"
        autoComplete="off"
        spellCheck={false}
        placeholder={SAMPLE_LINK_ADDRESS}
        value={address}
        onChange={(event) => store.typeLinkAddress(event.target.value)}
      />
      <button type="submit">Apply</button>
      <button type="button" aria-label="Cancel link" title="Cancel link" onClick={() => store.closeLinkForm()}>
        <X size={15} aria-hidden="true" />
      </button>
      {error && <span role="alert">{error}</span>}
    </form>
  );
});
