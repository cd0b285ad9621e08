import { describe, expect, it } from "vitest";
import { headingKey, LinkIndex, pathAddressOf, unresolvedMessage, wikiAddressOf } from "./linkTargets";

const FOLDER = new LinkIndex([
  "Plan.md",
  "Projects/Plan.md",
  "Projects/Next steps.md",
  "Projects/Deep/Plan.md",
  "Archive/2023/Plan.markdown",
  "Archive/Callouts.md",
  "img/chart.png",
  "Diagram.SVG",
  "Scan.pdf",
  "Ünïcode Ñame.md",
]);

function outcome(resolution: ReturnType<LinkIndex["resolve"]>): string {
  if (resolution.found) return resolution.heading === null ? resolution.path : `${resolution.path}#${resolution.heading}`;
  return unresolvedMessage(resolution);
}

describe("links between notes", () => {
  it("follows relative addresses from the note they are written in", () => {
    const cases = [
      { from: "Projects/Plan.md", href: "Next%20steps.md", to: "Projects/Next steps.md" },
      { from: "Projects/Plan.md", href: "./Next%20steps.md#Goals%20for%20Q3", to: "Projects/Next steps.md#Goals for Q3" },
      { from: "Projects/Plan.md", href: "Deep/Plan.md", to: "Projects/Deep/Plan.md" },
      { from: "Projects/Deep/Plan.md", href: "../../Plan.md", to: "Plan.md" },
      { from: "Projects/Plan.md", href: "../img/chart.png", to: "img/chart.png" },
      { from: "Plan.md", href: "scan.PDF", to: "Scan.pdf" },
      { from: "Plan.md", href: "%C3%9Cn%C3%AFcode%20%C3%91ame.md", to: "Ünïcode Ñame.md" },
      { from: "Plan.md", href: "Projects/Next steps", to: "Projects/Next steps.md" },
      // Written from the folder's top, as other apps write them.
      { from: "Projects/Deep/Plan.md", href: "Archive/Callouts.md", to: "Archive/Callouts.md" },
      { from: "Projects/Plan.md", href: "#Budget", to: "Projects/Plan.md#Budget" },
      { from: "Plan.md", href: "../Plan.md", to: "Cannot open ../Plan.md: it is outside this notes folder." },
      { from: "Plan.md", href: "/etc/passwd", to: "Cannot open /etc/passwd: it is outside this notes folder." },
      { from: "Plan.md", href: "Missing.md#x", to: "Cannot open Missing.md: no such note in this folder." },
      { from: "Plan.md", href: "bad%E0%A4%A.md", to: "Cannot open bad%E0%A4%A.md: no such note in this folder." },
    ];
    for (const c of cases) {
      const address = pathAddressOf(c.href);
      expect(address, c.href).not.toBeNull();
      expect(outcome(FOLDER.resolve(address!, c.from)), `${c.href} from ${c.from}`).toBe(c.to);
    }
  });

  it("leaves web addresses and other schemes alone", () => {
    for (const href of ["https://example.com/a.md", "mailto:ada@example.com", "//example.com/x.md", "file:///etc/x.md", "javascript:x", ""]) {
      expect(pathAddressOf(href), href).toBeNull();
    }
  });

  it("finds wiki links by name, case-insensitively, the shortest path first", () => {
    const cases = [
      { inner: "Plan", to: "Plan.md", label: "Plan" },
      { inner: "plan#Goals|our plan", to: "Plan.md#Goals", label: "our plan" },
      { inner: "Deep/Plan", to: "Projects/Deep/Plan.md", label: "Deep/Plan" },
      { inner: "2023/plan", to: "Archive/2023/Plan.markdown", label: "2023/plan" },
      { inner: "callouts", to: "Archive/Callouts.md", label: "callouts" },
      { inner: "Next Steps#Budget", to: "Projects/Next steps.md#Budget", label: "Next Steps > Budget" },
      { inner: "chart.png", to: "img/chart.png", label: "chart.png" },
      { inner: "diagram.svg", to: "Diagram.SVG", label: "diagram.svg" },
      { inner: "#Budget", to: "Projects/Plan.md#Budget", label: "Budget" },
      { inner: "Plans", to: "Cannot open Plans: no such note in this folder.", label: "Plans" },
      { inner: "Other/Plan", to: "Cannot open Other/Plan: no such note in this folder.", label: "Other/Plan" },
    ];
    for (const c of cases) {
      const { address, label } = wikiAddressOf(c.inner);
      expect(outcome(FOLDER.resolve(address, "Projects/Plan.md")), c.inner).toBe(c.to);
      expect(label, c.inner).toBe(c.label);
    }
  });

  it("matches headings written as text or as address fragments", () => {
    expect(headingKey("Next steps: Q3!")).toBe(headingKey("next-steps-q3"));
    expect(headingKey("Étape  deux")).toBe("étape-deux");
    expect(headingKey("Goals")).not.toBe(headingKey("Goal"));
  });
});
