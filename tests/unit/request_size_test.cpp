/*
 * Checks how writes_an_oversized_note decides, from a request's raw JSON text alone, whether a
 * note-writing command carries an args.content string whose decoded UTF-8 size is over a limit,
 * and checks the json_member and json_string_bytes helpers it is tested beside. request and
 * json_text build each request as text, so escapes and malformed input reach the skimmer
 * unchanged. A small limit exercises every rule, and two calls without a limit pin the real
 * default.
 */
#include "files/request_size.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/json_skim.hpp"

namespace fernleaf::files {
namespace {

// 20 MiB, that is 20 * 1024 * 1024 = 20971520 bytes; the last two calls in the first test expect
// this as the default limit.
constexpr size_t kLimit = 20 * 1024 * 1024;

std::string repeat(std::string_view piece, size_t times) {
  if (piece.size() == 1) return std::string(times, piece[0]);
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

// content_literal is inserted raw inside args, after folder and path and before revision, so a
// case can pass a non-string value.
std::string request(std::string_view command, std::string_view content_literal) {
  return R"({"kind":"invoke","cmd":")" + std::string(command) + R"(","args":{"folder":"/n","path":"a.md",)" +
         R"("content":)" + std::string(content_literal) + R"(,"revision":"r"}})";
}

// Adds quotes but escapes nothing, so body must already be valid JSON string text, such as "\\n".
std::string json_text(std::string_view body) { return "\"" + std::string(body) + "\""; }

TEST(RequestSize, RefusesOnlyNoteTextsThatDecodeToMoreThanTheLimit) {
  // A limit of 12 bytes shows every rule; the real one is pinned below.
  constexpr size_t kSmall = 12;
  // oversized is the expected answer, not a measured size; "twelve bytes" is exactly 12 characters
  // and "thirteen byte" is 13.
  struct Case {
    const char* name;
    std::string request;
    bool oversized;
  } cases[] = {
      {"exactly the limit", request("save_note", json_text("twelve bytes")), false},
      {"one byte over", request("save_note", json_text("thirteen byte")), true},
      {"create, one byte over", request("create_note", json_text("thirteen byte")), true},
      {"a kept draft, one byte over", request("keep_draft", json_text("thirteen byte")), true},
      {"a kept draft at the limit", request("keep_draft", json_text("twelve bytes")), false},
      {"another command", request("read_note", json_text("thirteen byte")), false},
      // Long as text, short once decoded: every "\n" is one byte.
      {"escapes under the limit", request("save_note", json_text(repeat("\\n", 12))), false},
      {"escapes over the limit", request("save_note", json_text(repeat("\\n", 13))), true},
      // "\u00e9" is two bytes, a surrogate pair four.
      {"two-byte escapes at the limit", request("save_note", json_text(repeat("\\u00e9", 6))), false},
      {"two-byte escapes over", request("save_note", json_text(repeat("\\u00e9", 6) + "x")), true},
      {"surrogate pairs at the limit", request("save_note", json_text(repeat("\\ud83d\\ude00", 3))), false},
      {"surrogate pairs over", request("save_note", json_text(repeat("\\ud83d\\ude00", 3) + "x")), true},
      {"an escaped quote does not end the string", request("save_note", json_text("\\\"twelve bytes")), true},
      {"not a string", request("save_note", "1234567890123"), false},
      {"content outside args", R"({"cmd":"save_note","content":"thirteen byte","args":{}})", false},
      {"args first, spaces around", R"( { "args" : { "content" : "thirteen byte" } , "cmd" : "save_note" } )", true},
      {"not JSON", R"({"cmd":"save_note","args":{"content":"thirteen byte)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Passing kSmall overrides the default, so each case is judged against 12 bytes.
    EXPECT_EQ(writes_an_oversized_note(c.request, kSmall), c.oversized);
  }
  // With no limit given, kLimit bytes of 'x' pass and one more byte is refused, fixing the default
  // at 20 MiB.
  EXPECT_FALSE(writes_an_oversized_note(request("save_note", json_text(std::string(kLimit, 'x')))));
  EXPECT_TRUE(writes_an_oversized_note(request("save_note", json_text(std::string(kLimit + 1, 'x')))));
}

TEST(JsonSkim, FindsTopLevelMembersAndMeasuresStrings) {
  // The "}" and "{" inside the nested string and the "b" members nested in "a" and "list" must not
  // be mistaken for top-level structure.
  const std::string object = R"({"a":{"b":"}\"{"},"list":[1,{"b":2}],"b":"caf\u00e9 \ud83d\ude00"})";
  // The result is the member's raw JSON text, not a decoded value.
  EXPECT_EQ(json_member(object, "a"), R"({"b":"}\"{"})");
  EXPECT_EQ(json_member(object, "list"), R"([1,{"b":2}])");
  EXPECT_EQ(json_member(object, "b"), R"("caf\u00e9 \ud83d\ude00")");
  EXPECT_EQ(json_member(object, "missing"), std::nullopt);
  // The decoded size is 3 for "caf", 2 for é, 1 for the space and 4 for the surrogate pair, so 10
  // bytes.
  EXPECT_EQ(json_string_bytes(*json_member(object, "b")), std::string("caf\u00e9 \U0001F600").size());
  // An unterminated string or an escape that is not four hex digits gives no size at all.
  EXPECT_EQ(json_string_bytes(R"("unterminated)"), std::nullopt);
  EXPECT_EQ(json_string_bytes(R"("bad \uZZZZ")"), std::nullopt);
}

}  // namespace
}  // namespace fernleaf::files
