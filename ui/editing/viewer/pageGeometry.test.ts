import { describe, expect, it } from "vitest";
import { pageScale, surfaceRatio, surfaceSize } from "./pageGeometry";

const LETTER = { width: 612, height: 792 };

describe("pageScale", () => {
  it.each([
    // A 300px area leaves 252px after padding: the 280px floor applies.
    { area: 300, page: LETTER.width, zoom: 1, scale: 280 / 612 },
    { area: 660, page: LETTER.width, zoom: 1, scale: 612 / 612 },
    { area: 660, page: LETTER.width, zoom: 2.5, scale: 2.5 },
    { area: 0, page: 306, zoom: 0.5, scale: (280 / 306) * 0.5 },
    // A page far wider than the area is never drawn below a quarter of its size.
    { area: 800, page: 20000, zoom: 0.5, scale: 0.25 },
  ])("fits a $page-unit page into $area px at zoom $zoom", ({ area, page, zoom, scale }) => {
    expect(pageScale(area, page, zoom)).toBeCloseTo(scale, 12);
  });
});

describe("surfaceRatio and surfaceSize", () => {
  it.each([
    { device: undefined, ratio: 1 },
    { device: 0, ratio: 1 },
    { device: 1.5, ratio: 1.5 },
    { device: 3, ratio: 2 },
  ])("takes the screen's ratio $device as $ratio for a letter page", ({ device, ratio }) => {
    expect(surfaceRatio(device, LETTER.width, LETTER.height)).toBe(ratio);
  });

  it("keeps a huge page under 16 million device pixels, below the screen's ratio", () => {
    // A 3000 × 4000 CSS-pixel view: 12 million pixels even at ratio 1.
    const ratio = surfaceRatio(2, 3000, 4000);
    expect(ratio).toBeLessThan(2);
    expect(ratio).toBeCloseTo(Math.sqrt(16_000_000 / 12_000_000), 12);
    const size = surfaceSize(3000, 4000, ratio);
    expect(size.width * size.height).toBeLessThanOrEqual(16_000_000);
    expect(size.width * size.height).toBeGreaterThan(15_990_000);
    // Larger still, the ratio drops below 1.
    expect(surfaceRatio(1, 5000, 5000)).toBeCloseTo(0.8, 12);
  });

  it("rounds the surface down to whole device pixels", () => {
    expect(surfaceSize(612 * (280 / 612), 792 * (280 / 612), 1.5)).toEqual({ width: 420, height: 543 });
  });
});
