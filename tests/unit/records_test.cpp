/*
 * Checks the JSON form of the file records: keys come out in field definition order, each Entry
 * shown is sent with kind markdown, an absent snippet becomes null, matches appears only where one
 * is given, and an empty Listing still carries both arrays.
 */
#include "files/records.hpp"

#include <gtest/gtest.h>

namespace fernleaf::files {
namespace {

TEST(Records, SerialiseWithKeysInDefinitionOrder) {
  EXPECT_EQ(to_json(Note{"a.md", "text", "abc"}).dump(),
            R"({"path":"a.md","content":"text","revision":"abc"})");
  EXPECT_EQ(to_json(Asset{"s.pdf", "application/pdf", "AAA="}).dump(),
            R"({"path":"s.pdf","mime":"application/pdf","data":"AAA="})");
  const Listing listing{
      {Entry{"z.md", "z.md", 5, std::nullopt}, Entry{"a/b.md", "b.md", 1700000000123, "line", 3}},
      {"w1"}};
  EXPECT_EQ(
      to_json(listing).dump(),
      R"({"entries":[{"path":"z.md","name":"z.md","kind":"markdown","modified":5,"snippet":null},)"
      R"({"path":"a/b.md","name":"b.md","kind":"markdown","modified":1700000000123,"snippet":"line","matches":3}],"warnings":["w1"]})");
  EXPECT_EQ(to_json(Listing{}).dump(), R"({"entries":[],"warnings":[]})");
}

}  // namespace
}  // namespace fernleaf::files
