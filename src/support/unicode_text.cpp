/*
 * Trims Unicode white space, lower-cases and cuts UTF-8 text, each with a byte-wise path for ASCII
 * and ICU for the rest. Trimming walks inward from both ends one code point at a time, reading
 * ASCII bytes directly and decoding other bytes with ICU's UTF-8 macros. Lower-casing converts to
 * UTF-16, maps the whole string and converts back, returning the input unchanged if any ICU step
 * fails.
 */
#include "support/unicode_text.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

#include "support/ascii_fold.hpp"
#include <vector>

namespace fernleaf {
namespace {

// Bytes 0x09 to 0x0D are tab, line feed, vertical tab, form feed and carriage return.
bool ascii_white_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The code point that starts at `pos`, or a negative value for an ill-formed
// sequence; `pos` moves past what was read.
UChar32 next_code_point(std::string_view text, int32_t& pos) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), pos, static_cast<int32_t>(text.size()), c);
  return c;
}

UChar32 previous_code_point(std::string_view text, int32_t& pos) {
  UChar32 c;
  // Steps `pos` back to the start of the code point that ends just before it; 0 is the lowest
  // position it may reach.
  U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), 0, pos, c);
  return c;
}

// A negative value from an ill-formed sequence counts as not white space, so trimming stops there.
bool white_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace

bool is_ascii(std::string_view text) {
  size_t pos = 0;
  // Eight bytes at a time: the mask keeps the top bit of each byte, and memcpy avoids unaligned
  // loads.
  for (; pos + 8 <= text.size(); pos += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + pos, 8);
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; pos < text.size(); ++pos)
    if (static_cast<unsigned char>(text[pos]) >= 0x80) return false;
  return true;
}

std::string_view trim_white_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    const auto byte = static_cast<unsigned char>(text[begin]);
    if (byte < 0x80) {
      if (!ascii_white_space(byte)) break;
      ++begin;
      continue;
    }
    int32_t next = static_cast<int32_t>(begin);
    if (!white_space(next_code_point(text, next))) break;
    begin = static_cast<size_t>(next);
  }
  size_t end = text.size();
  // `end > begin` keeps the backward scan from passing the front cut, so all-white-space text
  // gives an empty view.
  while (end > begin) {
    const auto byte = static_cast<unsigned char>(text[end - 1]);
    if (byte < 0x80) {
      if (!ascii_white_space(byte)) break;
      --end;
      continue;
    }
    int32_t previous = static_cast<int32_t>(end);
    if (!white_space(previous_code_point(text, previous))) break;
    end = static_cast<size_t>(previous);
  }
  return text.substr(begin, end - begin);
}

std::string to_lower(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out)
      c = ascii_lower(c);
    return out;
  }
  // UTF-8 -> UTF-16, lower-case the whole string (so final sigma sees its
  // context), and back. Lower-casing can lengthen the text, hence the retry.
  UErrorCode status = U_ZERO_ERROR;
  // A UTF-8 byte never yields more than one UTF-16 unit (four bytes give a surrogate pair), so
  // size plus one always suffices.
  std::vector<UChar> wide(text.size() + 1);
  int32_t wide_length = 0;
  u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &wide_length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return std::string(text);

  // Lower-casing can lengthen the text, as "İ" becomes two units; the 16 spare units usually avoid
  // a second pass.
  std::vector<UChar> lower(static_cast<size_t>(wide_length) + 16);
  status = U_ZERO_ERROR;
  int32_t lower_length = u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), wide.data(),
                                      wide_length, "", &status);
  // On overflow ICU returns the length it needs, so the retry gets an exact buffer.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    lower.resize(static_cast<size_t>(lower_length) + 1);
    status = U_ZERO_ERROR;
    lower_length = u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), wide.data(),
                                wide_length, "", &status);
  }
  if (U_FAILURE(status)) return std::string(text);

  // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair needs four for two
  // units.
  std::string out(static_cast<size_t>(lower_length) * 3, '\0');
  int32_t out_length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &out_length, lower.data(),
                     lower_length, 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return std::string(text);
  out.resize(static_cast<size_t>(out_length));
  return out;
}

std::string_view first_code_points(std::string_view text, size_t count) {
  size_t pos = 0;
  for (; pos < text.size(); ++pos) {
    // A code point starts at every byte that is not a continuation byte.
    if ((static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
      // Continuation bytes after the last counted code point are kept: "héllo" with count 2 stops
      // at 'l' and gives "hé", three bytes.
      if (count == 0) break;
      --count;
    }
  }
  return text.substr(0, pos);
}

}  // namespace fernleaf
