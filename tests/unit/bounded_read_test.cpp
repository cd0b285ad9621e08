#include "files/bounded_read.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/system_calls.hpp"
#include "temp_folder.hpp"

namespace fernleaf::files {
namespace {

using Reader = Result<size_t> (*)(const Fd&, size_t, std::string&);

struct Way {
  const char* name;
  Reader read;
};
constexpr Way kWays[] = {{"read_bounded", &read_bounded}, {"read_listed_file", &read_listed_file}};

// Both ways read every size whole, around the first read's size and over the
// limit, into a buffer that was used for a longer file before.
TEST(BoundedRead, ReadsEveryFileWholeOrOneBytePastTheLimit) {
  TempFolder root;
  const Fd folder = *sys::open(root.path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  constexpr size_t kLimit = 300 * 1024;
  for (const Way& way : kWays) {
    std::string buffer(kLimit + 50, 'x');
    for (size_t size : {size_t{0}, size_t{1}, size_t{64 * 1024 - 1}, size_t{64 * 1024}, size_t{64 * 1024 + 1},
                        size_t{200 * 1024}, kLimit, kLimit + 1, kLimit + 40}) {
      SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(size) + " bytes");
      std::string content(size, '\0');
      for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 23);
      root.write("note.md", content);
      auto read = way.read(*open_for_reading(folder, "note.md"), kLimit, buffer);
      ASSERT_TRUE(read.ok()) << read.error();
      const size_t expected = std::min(size, kLimit + 1);
      EXPECT_EQ(*read, expected);
      EXPECT_EQ(buffer.substr(0, *read), content.substr(0, expected));
    }
  }
}

// A named pipe in a note's place never blocks: refused by the look at the file,
// or failing the read when the walk already vouched for it.
TEST(BoundedRead, APipeFailsWithoutWaiting) {
  TempFolder root;
  ASSERT_EQ(::mkfifo((root.path() / "pipe.md").c_str(), 0600), 0);
  const Fd folder = *sys::open(root.path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string buffer;
  auto refused = read_bounded(*open_for_reading(folder, "pipe.md"), 1024, buffer);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "This is not a regular file.");
  EXPECT_FALSE(read_listed_file(*open_for_reading(folder, "pipe.md"), 1024, buffer).ok());
}

}  // namespace
}  // namespace fernleaf::files
