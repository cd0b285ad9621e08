// What the link form accepts. Links are never followed inside the app, but the
// note may be opened elsewhere, so script-bearing schemes are refused.

/** Shown as the field's placeholder and in the refusal; example.com is reserved for examples. */
export const SAMPLE_LINK_ADDRESS = "https://example.com/notes";

export const LINK_ADDRESS_ERROR = `Enter a URL such as ${SAMPLE_LINK_ADDRESS}.`;

const REFUSED_SCHEME = /^(?:javascript|data|vbscript):/i;
// Controls and the space: an address with one would not survive as a Markdown link.
const CONTROL_OR_SPACE = /[\u0000-\u0020]/;

export type LinkAddressCheck = { readonly address: string } | { readonly error: string };

export function checkLinkAddress(typed: string): LinkAddressCheck {
  const address = typed.trim();
  if (address === "" || REFUSED_SCHEME.test(address) || CONTROL_OR_SPACE.test(address)) {
    return { error: LINK_ADDRESS_ERROR };
  }
  return { address };
}
