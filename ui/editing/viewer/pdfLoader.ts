import type { PDFDocumentLoadingTask } from "pdfjs-dist";

/** What the viewer needs of PDF.js: opening a document from its bytes. */
export interface PdfLibrary {
  open(bytes: Uint8Array): PDFDocumentLoadingTask;
}

let library: Promise<PdfLibrary> | null = null;

// PDF.js is large: it is loaded, with its worker, only when the first PDF is
// opened, and then kept. A failed load is forgotten so the next PDF tries again.
export function loadPdfLibrary(): Promise<PdfLibrary> {
  library ??= openLibrary().catch((error: unknown) => {
    library = null;
    throw error;
  });
  return library;
}

async function openLibrary(): Promise<PdfLibrary> {
  const [pdfjs, workerScript] = await Promise.all([
    import("pdfjs-dist"),
    import("pdfjs-dist/build/pdf.worker.min.mjs?url"),
  ]);
  pdfjs.GlobalWorkerOptions.workerSrc = workerScript.default;
  // One worker, started once from the shipped script, parses every document
  // off the main thread. Handed to each document, it outlives them: left to
  // itself the library would start, and load the script into, a worker per
  // document and end it with the document.
  const worker = pdfjs.PDFWorker.create({ port: await startWorker(workerScript.default) });
  return {
    open: (bytes) =>
      pdfjs.getDocument({
        data: bytes,
        worker,
        // A PDF never runs code here: no compiled font programs, no scripting,
        // no XFA forms, no WebAssembly decoders.
        isEvalSupported: false,
        enableXfa: false,
        useWasm: false,
      }),
  };
}

// Resolves once the worker script has loaded and announced itself.
function startWorker(script: string): Promise<Worker> {
  return new Promise((ready, failed) => {
    const worker = new Worker(script, { type: "module" });
    const settle = () => {
      worker.removeEventListener("message", onMessage);
      worker.removeEventListener("error", onError);
    };
    const onMessage = (event: MessageEvent<{ action?: string } | null>) => {
      if (event.data?.action !== "ready") return;
      settle();
      ready(worker);
    };
    const onError = () => {
      settle();
      worker.terminate();
      failed(new Error("The PDF worker could not be started."));
    };
    worker.addEventListener("message", onMessage);
    worker.addEventListener("error", onError);
  });
}
