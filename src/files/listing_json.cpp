#include "files/listing_json.hpp"

#include <charconv>

#include "support/utf8.hpp"

namespace fernleaf::files {
namespace {

// A JSON string as the JSON library writes it without ASCII escaping: the
// quotation mark, the backslash and control characters escaped (the short
// forms where JSON has one, else \u00xx in lower-case hex), everything else
// as is. `text` is valid UTF-8.
void append_valid_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t plain = 0;  // start of the run not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain, i - plain));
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

// The same for text that may hold invalid UTF-8, replaced as the library does.
void append_string(std::string& out, std::string_view text) {
  if (is_valid_utf8(text)) {
    append_valid_string(out, text);
  } else {
    append_valid_string(out, utf8_lossy(text));
  }
}

void append_number(std::string& out, uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

std::string listing_json(const Selection& selection) {
  const WalkSnapshot& walk = *selection.walk;
  // Room for every entry as a rule, so that the text seldom has to grow.
  size_t size = 32;
  for (const Selection::File& file : selection.files) {
    size += 64 + 2 * walk.path(file.index).size() + (file.snippet ? 2 * file.snippet->size() : 0);
  }
  for (const std::string& warning : selection.warnings) size += 8 + 2 * warning.size();
  std::string out;
  out.reserve(size);

  out += "{\"entries\":[";
  for (size_t i = 0; i < selection.files.size(); ++i) {
    const Selection::File& file = selection.files[i];
    if (i != 0) out.push_back(',');
    // A walk's paths are valid UTF-8 (see WalkSnapshot).
    out += "{\"path\":";
    append_valid_string(out, walk.path(file.index));
    out += ",\"name\":";
    append_valid_string(out, walk.name(file.index));
    out += ",\"modified\":";
    append_number(out, walk.modified(file.index));
    out += ",\"snippet\":";
    if (file.snippet) {
      append_string(out, *file.snippet);
    } else {
      out += "null";
    }
    out.push_back('}');
  }
  out += "],\"warnings\":[";
  for (size_t i = 0; i < selection.warnings.size(); ++i) {
    if (i != 0) out.push_back(',');
    append_string(out, selection.warnings[i]);
  }
  out += "]}";
  return out;
}

}  // namespace fernleaf::files
