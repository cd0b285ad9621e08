import type { PDFDocumentProxy, RenderTask } from "pdfjs-dist";
import { useEffect, useState } from "react";
import { errorText } from "../../state/errorText";
import { pageScale, surfaceRatio, surfaceSize } from "./pageGeometry";

interface Failure {
  readonly document: PDFDocumentProxy;
  readonly text: string;
}

/**
 * Draws page `page` of `document` into `surface`, fitted to `width` and zoomed,
 * whenever any of them changes; a change, or the viewer going away, cancels
 * the running render. Returns the failure of the current render, or "".
 */
export function usePageRender(
  document: PDFDocumentProxy | null,
  page: number,
  zoom: number,
  width: number,
  surface: HTMLCanvasElement | null,
): string {
  const [failure, setFailure] = useState<Failure | null>(null);

  useEffect(() => {
    if (!document || !surface) return;
    let current = true;
    let task: RenderTask | null = null;
    setFailure(null);
    (async () => {
      const pdfPage = await document.getPage(page);
      if (!current) return;
      const natural = pdfPage.getViewport({ scale: 1 });
      const viewport = pdfPage.getViewport({ scale: pageScale(width, natural.width, zoom) });
      const ratio = surfaceRatio(window.devicePixelRatio, viewport.width, viewport.height);
      const size = surfaceSize(viewport.width, viewport.height, ratio);
      surface.width = size.width;
      surface.height = size.height;
      surface.style.width = `${viewport.width}px`;
      surface.style.height = `${viewport.height}px`;
      const context = surface.getContext("2d", { alpha: false });
      if (!context) throw new Error("Canvas is unavailable.");
      task = pdfPage.render({
        canvas: surface,
        canvasContext: context,
        viewport,
        transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0],
      });
      await task.promise;
    })().catch((error: unknown) => {
      if (!current || isCancellation(error)) return;
      setFailure({ document, text: `Could not render this page: ${errorText(error)}` });
    });
    return () => {
      current = false;
      task?.cancel();
    };
  }, [document, page, zoom, width, surface]);

  // A failure belongs to its document: another document starts without one.
  return failure && failure.document === document ? failure.text : "";
}

const isCancellation = (error: unknown) =>
  error instanceof Error && error.name === "RenderingCancelledException";
