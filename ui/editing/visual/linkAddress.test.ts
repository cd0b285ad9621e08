import { describe, expect, it } from "vitest";
import { checkLinkAddress, LINK_ADDRESS_ERROR, SAMPLE_LINK_ADDRESS } from "./linkAddress";

describe("checkLinkAddress", () => {
  it.each([
    ["https://example.org/a?b=c#d", "https://example.org/a?b=c#d"],
    ["  mailto:ana@example.org \n", "mailto:ana@example.org"],
    ["notes/other.md", "notes/other.md"],
    ["javascripts/app.js", "javascripts/app.js"],
    ["https://example.org/?q=data:x", "https://example.org/?q=data:x"],
  ])("accepts %j as %j", (typed, address) => {
    expect(checkLinkAddress(typed)).toEqual({ address });
  });

  it.each([
    "",
    "   ",
    "javascript:alert(1)",
    "JavaScript:alert(1)",
    "JAVASCRIPT:alert(1)",
    " data:text/html,<b>x</b>",
    "DATA:image/png;base64,AAAA",
    "vbscript:msgbox",
    "VBScript:msgbox",
    "https://example.org/two words",
    "https://example.org/\ttab",
    "https://example.org/\u0000nul",
    "https://example.org/\u001funit",
  ])("refuses %j", (typed) => {
    expect(checkLinkAddress(typed)).toEqual({ error: LINK_ADDRESS_ERROR });
  });

  it("names a secure address on a reserved example domain, the same in the placeholder and the refusal", () => {
    expect(SAMPLE_LINK_ADDRESS).toMatch(/^https:\/\/example\.(com|org|net)\//);
    expect(LINK_ADDRESS_ERROR).toBe(`Enter a URL such as ${SAMPLE_LINK_ADDRESS}.`);
  });
});
