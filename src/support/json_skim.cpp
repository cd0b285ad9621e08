#include "support/json_skim.hpp"

#include <cstring>

namespace fernleaf {
namespace {

bool white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t skip_white_space(std::string_view text, size_t at) {
  while (at < text.size() && white_space(text[at])) ++at;
  return at;
}

// Past the string that opens at `at`, or npos.
size_t skip_string(std::string_view text, size_t at) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  // Jumps from backslash to backslash up to the next quote: long strings are
  // most of a request. The quote is looked for again only once passed (it
  // was an escaped one), so the whole string is scanned once.
  const char* quote = nullptr;
  for (const char* at_char = begin + at + 1; at_char < end;) {
    if (quote == nullptr || quote < at_char) {
      quote = static_cast<const char*>(std::memchr(at_char, '"', static_cast<size_t>(end - at_char)));
      if (quote == nullptr) return std::string_view::npos;
    }
    const void* escape = std::memchr(at_char, '\\', static_cast<size_t>(quote - at_char));
    if (escape == nullptr) return static_cast<size_t>(quote - begin) + 1;
    at_char = static_cast<const char*>(escape) + 2;  // past the escaped character
  }
  return std::string_view::npos;
}

// Past the value that starts at `at`, or npos.
size_t skip_value(std::string_view text, size_t at) {
  if (at >= text.size()) return std::string_view::npos;
  if (text[at] == '"') return skip_string(text, at);
  if (text[at] == '{' || text[at] == '[') {
    size_t depth = 0;
    while (at < text.size()) {
      const char c = text[at];
      if (c == '"') {
        at = skip_string(text, at);
        if (at == std::string_view::npos) return at;
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if ((c == '}' || c == ']') && --depth == 0) return at + 1;
      ++at;
    }
    return std::string_view::npos;
  }
  // A number or a literal: up to the next delimiter.
  while (at < text.size() && !white_space(text[at]) && text[at] != ',' && text[at] != '}' && text[at] != ']') ++at;
  return at;
}

size_t hex_value(std::string_view digits) {
  size_t value = 0;
  for (char c : digits) {
    value <<= 4;
    if (c >= '0' && c <= '9') value |= static_cast<size_t>(c - '0');
    else if (c >= 'a' && c <= 'f') value |= static_cast<size_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') value |= static_cast<size_t>(c - 'A' + 10);
    else return SIZE_MAX;
  }
  return value;
}

}  // namespace

std::optional<std::string_view> json_member(std::string_view object, std::string_view key) {
  size_t at = skip_white_space(object, 0);
  if (at >= object.size() || object[at] != '{') return std::nullopt;
  at = skip_white_space(object, at + 1);
  if (at < object.size() && object[at] == '}') return std::nullopt;
  while (at < object.size() && object[at] == '"') {
    const size_t name_end = skip_string(object, at);
    if (name_end == std::string_view::npos) return std::nullopt;
    const std::string_view name = object.substr(at + 1, name_end - at - 2);
    at = skip_white_space(object, name_end);
    if (at >= object.size() || object[at] != ':') return std::nullopt;
    at = skip_white_space(object, at + 1);
    const size_t value_end = skip_value(object, at);
    if (value_end == std::string_view::npos) return std::nullopt;
    if (name == key) return object.substr(at, value_end - at);
    at = skip_white_space(object, value_end);
    if (at >= object.size() || object[at] != ',') return std::nullopt;
    at = skip_white_space(object, at + 1);
  }
  return std::nullopt;
}

std::optional<size_t> json_string_bytes(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '"' || skip_string(literal, 0) != literal.size()) return std::nullopt;
  const std::string_view body = literal.substr(1, literal.size() - 2);
  size_t bytes = 0;
  for (size_t at = 0; at < body.size();) {
    const void* found = std::memchr(body.data() + at, '\\', body.size() - at);
    const size_t escape = found ? static_cast<size_t>(static_cast<const char*>(found) - body.data()) : body.size();
    bytes += escape - at;  // plain bytes stand for themselves
    if (escape == body.size()) break;
    if (escape + 1 >= body.size()) return std::nullopt;
    if (body[escape + 1] != 'u') {
      bytes += 1;
      at = escape + 2;
      continue;
    }
    if (escape + 6 > body.size()) return std::nullopt;
    const size_t unit = hex_value(body.substr(escape + 2, 4));
    if (unit == SIZE_MAX) return std::nullopt;
    at = escape + 6;
    // A surrogate pair is one character of four bytes. A lone surrogate
    // counts three; the parser refuses the text anyway.
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 6 <= body.size() && body[at] == '\\' && body[at + 1] == 'u') {
      const size_t low = hex_value(body.substr(at + 2, 4));
      if (low >= 0xDC00 && low <= 0xDFFF) {
        bytes += 4;
        at += 6;
        continue;
      }
    }
    bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
  }
  return bytes;
}

}  // namespace fernleaf
