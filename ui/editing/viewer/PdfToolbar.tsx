import { ChevronLeft, ChevronRight, Minus, Plus, type LucideIcon } from "lucide-react";
import { MAX_ZOOM, MIN_ZOOM, zoomLabel } from "./zoomSteps";

function ToolbarButton(props: { label: string; icon: LucideIcon; enabled: boolean; press: () => void }) {
  const Icon = props.icon;
  return (
    <button type="button" aria-label={props.label} title={props.label} disabled={!props.enabled} onClick={props.press}>
      <Icon size={16} aria-hidden="true" />
    </button>
  );
}

/** Page buttons and count, then the zoom. `pageCount` is null while no document is loaded. */
export function PdfToolbar(props: {
  page: number;
  pageCount: number | null;
  zoom: number;
  showPage: (page: number) => void;
  zoomIn: () => void;
  zoomOut: () => void;
}) {
  const { page, pageCount, zoom } = props;
  return (
    <div className="pdf-toolbar">
      <ToolbarButton
        label="Previous page"
        icon={ChevronLeft}
        enabled={pageCount !== null && page > 1}
        press={() => props.showPage(page - 1)}
      />
      <span className="pdf-page-count">
        Page {page} of {pageCount ?? "…"}
      </span>
      <ToolbarButton
        label="Next page"
        icon={ChevronRight}
        enabled={pageCount !== null && page < pageCount}
        press={() => props.showPage(page + 1)}
      />
      <span className="pdf-toolbar-spacer" />
      <ToolbarButton label="Zoom out" icon={Minus} enabled={zoom > MIN_ZOOM} press={props.zoomOut} />
      <span className="pdf-zoom">{zoomLabel(zoom)}</span>
      <ToolbarButton label="Zoom in" icon={Plus} enabled={zoom < MAX_ZOOM} press={props.zoomIn} />
    </div>
  );
}
