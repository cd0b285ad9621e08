import { useState } from "react";
import { PdfToolbar } from "./PdfToolbar";
import { useInnerWidth } from "./useInnerWidth";
import { usePageRender } from "./usePageRender";
import { usePdfDocument } from "./usePdfDocument";
import { zoomedIn, zoomedOut } from "./zoomSteps";

/** Width assumed until the scroll area has been measured. */
const INITIAL_WIDTH = 640;

/** One page of a PDF at a time, with page and zoom controls. `data` is the PDF's bytes in Base64. */
export function PdfViewer({ data }: { data: string }) {
  const opened = usePdfDocument(data);
  // The page belongs to the data it was chosen for: other data starts at page 1.
  const [chosen, setChosen] = useState({ data, page: 1 });
  const page = chosen.data === data ? chosen.page : 1;
  // The zoom stays as it is when another PDF is opened.
  const [zoom, setZoom] = useState(1);
  const [scrollArea, setScrollArea] = useState<HTMLDivElement | null>(null);
  const [surface, setSurface] = useState<HTMLCanvasElement | null>(null);
  const width = useInnerWidth(scrollArea, INITIAL_WIDTH);
  const renderError = usePageRender(opened.document, page, zoom, width, surface);
  const error = opened.error || renderError;

  return (
    <div className="pdf-viewer" role="region" aria-label="PDF viewer">
      <PdfToolbar
        page={page}
        pageCount={opened.document?.numPages ?? null}
        zoom={zoom}
        showPage={(next) => setChosen({ data, page: next })}
        zoomIn={() => setZoom(zoomedIn)}
        zoomOut={() => setZoom(zoomedOut)}
      />
      <div className="pdf-scroll" ref={setScrollArea}>
        {error !== "" && (
          <p className="asset-message" role="alert">
            {error}
          </p>
        )}
        {opened.document ? (
          // Kept while a render failure is shown, so that the next page, zoom or
          // width tries again.
          <canvas
            ref={setSurface}
            className="pdf-page"
            role="img"
            aria-label={`PDF page ${page}`}
            hidden={error !== ""}
          />
        ) : (
          error === "" && <p className="asset-message">Loading PDF…</p>
        )}
      </div>
    </div>
  );
}
