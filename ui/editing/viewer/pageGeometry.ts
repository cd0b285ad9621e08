// How big a PDF page is drawn: fitted to the scroll area, then zoomed; and how
// many device pixels its drawing surface gets.

/** The scroll area's padding, 24px on each side. */
const AREA_PADDING = 48;
/** Narrower areas still fit the page to this width; the area scrolls instead. */
const MIN_FIT_WIDTH = 280;
const MIN_SCALE = 0.25;
const MAX_PIXEL_RATIO = 2;
const MAX_SURFACE_PIXELS = 16_000_000;

/** Scale from PDF units to CSS pixels for a page `pageWidth` units wide in an area `areaWidth` CSS pixels wide. */
export function pageScale(areaWidth: number, pageWidth: number, zoom: number): number {
  return Math.max(MIN_SCALE, (Math.max(areaWidth - AREA_PADDING, MIN_FIT_WIDTH) / pageWidth) * zoom);
}

/**
 * Device pixels per CSS pixel of the surface: the screen's ratio, but at most 2,
 * and less when the surface would otherwise exceed 16 million pixels.
 */
export function surfaceRatio(devicePixelRatio: number | undefined, viewWidth: number, viewHeight: number): number {
  return Math.min(devicePixelRatio || 1, MAX_PIXEL_RATIO, Math.sqrt(MAX_SURFACE_PIXELS / (viewWidth * viewHeight)));
}

/** The drawing surface in device pixels for a view of viewWidth × viewHeight CSS pixels. */
export function surfaceSize(viewWidth: number, viewHeight: number, ratio: number): { width: number; height: number } {
  return { width: Math.floor(viewWidth * ratio), height: Math.floor(viewHeight * ratio) };
}
