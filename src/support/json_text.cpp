/*
 * Writes text as a quoted JSON string by copying runs of plain bytes in one append each and
 * escaping only quote, backslash and bytes below 0x20. Bytes of 0x80 and above pass through
 * untouched. Invalid UTF-8 is first replaced through utf8_lossy.
 */
#include "support/json_text.hpp"

#include "support/utf8.hpp"

namespace fernleaf {

void append_valid_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t plain = 0;  // start of the run not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain, i - plain));
    // The escaped byte itself is never copied; the next plain run starts after it.
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(text.substr(plain));
  out.push_back('"');
}

void append_json_string(std::string& out, std::string_view text) {
  if (is_valid_utf8(text)) {
    append_valid_json_string(out, text);
  } else {
    append_valid_json_string(out, utf8_lossy(text));
  }
}

}  // namespace fernleaf
