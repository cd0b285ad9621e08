import type { PDFDocumentLoadingTask, PDFDocumentProxy } from "pdfjs-dist";
import { useEffect, useState } from "react";
import { errorText } from "../../state/errorText";
import { loadPdfLibrary } from "./pdfLoader";
import { base64Bytes } from "./base64Bytes";

export interface OpenedPdf {
  /** The loaded document, or null while loading or after a failure. */
  readonly document: PDFDocumentProxy | null;
  /** Why the document cannot be shown; empty when nothing failed. */
  readonly error: string;
}

interface Outcome extends OpenedPdf {
  readonly data: string;
}

/**
 * Opens the PDF whose bytes are `data` (Base64). A newer `data`, or the viewer
 * going away, destroys the pending or loaded document and ignores its outcome.
 */
export function usePdfDocument(data: string): OpenedPdf {
  const [outcome, setOutcome] = useState<Outcome | null>(null);

  useEffect(() => {
    let current = true;
    let task: PDFDocumentLoadingTask | null = null;
    const settle = (next: OpenedPdf) => {
      if (current) setOutcome({ data, ...next });
    };
    (async () => {
      const library = await loadPdfLibrary();
      if (!current) return;
      task = library.open(base64Bytes(data));
      settle({ document: await task.promise, error: "" });
    })().catch((error: unknown) => settle({ document: null, error: `Could not display this PDF: ${errorText(error)}` }));
    return () => {
      current = false;
      // Destroying also ends a document that has finished loading.
      task?.destroy().catch(() => {});
    };
  }, [data]);

  // Until this data's own outcome arrives, it is loading.
  return outcome?.data === data ? outcome : LOADING;
}

const LOADING: OpenedPdf = Object.freeze({ document: null, error: "" });
