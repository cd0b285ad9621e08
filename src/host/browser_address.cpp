#include "host/browser_address.hpp"

#include <string>

#include "support/ascii_fold.hpp"
#include "support/utf8.hpp"

namespace fernleaf {
namespace {

constexpr bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ).
bool is_scheme(std::string_view text) {
  if (text.empty() || !is_ascii_letter(text[0])) return false;
  for (char c : text)
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// Spaces and control characters end an address where a browser would not.
bool has_space_or_control(std::string_view text) {
  // Bytes 0x20 and below, the space included, and DEL count here; bytes of 0x80 and up are left to
  // the UTF-8 check.
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7F) return true;
  return false;
}

// "//" then an authority whose host is not empty: "//user@host:8080/path".
bool has_host(std::string_view rest) {
  if (rest.substr(0, 2) != "//") return false;
  std::string_view authority = rest.substr(2);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // Only the text after the last '@' is the host, so "//a@b@host" yields "host".
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // An IPv6 host is bracketed and holds colons of its own.
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    // close > 1 refuses "[]", whose brackets hold nothing.
    return close != std::string_view::npos && close > 1;
  }
  // A leading ':' is a port with no host, as in "//:8080".
  return !authority.empty() && authority[0] != ':';
}

Failure incomplete() {
  return fail(ErrorCode::Unsupported,
              "This address cannot be opened in the browser: it is not a complete http, https or mailto address.");
}

}  // namespace

Result<void> check_browser_address(std::string_view address) {
  if (address.size() > kLongestBrowserAddress)
    return fail(ErrorCode::TooLarge, "This address is too long to open in the browser.");
  if (has_space_or_control(address) || !is_valid_utf8(address)) return incomplete();
  const size_t colon = address.find(':');
  // The first colon ends the scheme, so "mailto:a:b" has scheme "mailto".
  if (colon == std::string_view::npos || !is_scheme(address.substr(0, colon))) return incomplete();
  const std::string_view scheme = address.substr(0, colon);
  const std::string_view rest = address.substr(colon + 1);
  if (equals_ascii_folded(scheme, "http") || equals_ascii_folded(scheme, "https")) {
    if (!has_host(rest)) return incomplete();
    return {};
  }
  if (equals_ascii_folded(scheme, "mailto")) {
    if (rest.empty()) return incomplete();
    return {};
  }
  return fail(ErrorCode::Unsupported, "Fernleaf opens only http, https and mailto addresses in the browser, not " +
                                          std::string(scheme) + ": ones.");
}

}  // namespace fernleaf
