// The viewer's zoom: 50 % to 300 % in steps of 25 points.

export const MIN_ZOOM = 0.5;
export const MAX_ZOOM = 3;
const STEP = 0.25;

export const zoomedIn = (zoom: number) => Math.min(MAX_ZOOM, zoom + STEP);
export const zoomedOut = (zoom: number) => Math.max(MIN_ZOOM, zoom - STEP);
export const zoomLabel = (zoom: number) => `${Math.round(zoom * 100)}%`;
