import { useEffect, useState } from "react";
import { errorText } from "./errorText";
import type { NotesApi } from "./notesApi";
import type { Asset } from "./records";

/** A PDF or image shown in the reader, with the folder it belongs to. */
export interface AssetTarget {
  readonly folder: string;
  readonly path: string;
}

export interface AssetState {
  asset: Asset | null;
  loading: boolean;
  error: string;
}

const NONE: AssetState = { asset: null, loading: false, error: "" };

/** Reads the targeted file; a newer target or refresh makes older reads irrelevant. */
export function useAsset(
  api: NotesApi,
  target: AssetTarget | null,
  folderPath: string | undefined,
  refreshCount: number,
): AssetState {
  const [state, setState] = useState(NONE);
  const [shownTarget, setShownTarget] = useState(target);

  // Opening another file clears the old one at once; a refresh keeps it until the new read arrives.
  if (shownTarget !== target) {
    setShownTarget(target);
    setState(NONE);
  }

  useEffect(() => {
    if (!target || target.folder !== folderPath) return;
    let current = true;
    setState((s) => ({ ...s, loading: true, error: "" }));
    api.readAsset(target.folder, target.path).then(
      (asset) => current && setState({ asset, loading: false, error: "" }),
      (error: unknown) => current && setState({ asset: null, loading: false, error: errorText(error) }),
    );
    return () => {
      current = false;
    };
  }, [api, target, folderPath, refreshCount]);

  return state;
}
