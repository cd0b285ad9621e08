import { useMemo } from "react";
import type { Asset } from "../../state/records";

/**
 * An image, scaled down to fit and never up. It is always an <img>: an SVG
 * shown this way runs none of its scripts and fetches nothing it refers to.
 */
export function ImageViewer({ asset }: { asset: Asset }) {
  const source = useMemo(() => `data:${asset.mime};base64,${asset.data}`, [asset.mime, asset.data]);
  const name = asset.path.split("/").pop() || "Image";
  return (
    <div className="image-viewer">
      <img src={source} alt={name} />
    </div>
  );
}
