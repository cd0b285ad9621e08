import type { Asset } from "../../state/records";
import { ImageViewer } from "./ImageViewer";
import { PdfViewer } from "./PdfViewer";

/** A PDF or an image of the notes folder, read-only. */
export function AssetViewer({ asset }: { asset: Asset }) {
  return asset.mime === "application/pdf" ? <PdfViewer data={asset.data} /> : <ImageViewer asset={asset} />;
}
