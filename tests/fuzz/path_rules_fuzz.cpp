// The path rules against arbitrary relative paths, on a small notes folder
// with links that lead inside, outside and nowhere. Whatever the path, the
// rules must not crash, must refuse what is not an ordinary relative
// Markdown name with their own message, and must never hand out a place
// outside the notes folder: not the joined path's real location, and not the
// folder descriptor that reads and writes go through.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/file_kinds.hpp"
#include "files/path_rules.hpp"

namespace {

namespace fs = std::filesystem;
using namespace fernleaf::files;

fs::path base;
fs::path root;

void touch(const fs::path& path) { std::ofstream(path) << "x"; }

bool inside(const fs::path& path) {
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  return !error && lies_inside(root, real);
}

// Where an open descriptor really is.
fs::path location_of(int fd) {
  std::error_code error;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/fernleaf-fuzz-XXXXXX";
  base = fs::canonical(::mkdtemp(pattern));
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  });
  root = base / "notes";
  fs::create_directories(root / "sub" / "deeper");
  fs::create_directories(base / "outside");
  touch(root / "a.md");
  touch(root / "sub" / "b.md");
  touch(root / "sub" / "deeper" / "c.markdown");
  touch(base / "outside" / "secret.md");
  fs::create_symlink(root / "sub", root / "link-in");
  fs::create_symlink(base / "outside", root / "link-out");
  fs::create_symlink(base / "outside" / "secret.md", root / "escape.md");
  fs::create_symlink(root / "a.md", root / "alias.md");
  fs::create_symlink("loop.md", root / "loop.md");
  fs::create_directory(root / "folder.md");
  ::mkfifo((root / "pipe.md").c_str(), 0600);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Existing existing = (data[0] & 1) ? Existing::Required : Existing::New;
  const std::string relative(reinterpret_cast<const char*>(data) + 1, size - 1);

  auto resolved = resolve(root, relative, existing);
  if (!ordinary_relative(relative) || !markdown(relative)) {
    if (resolved.ok() || resolved.error() != "Use a relative Markdown path inside your notes folder.") std::abort();
    return 0;
  }
  if (resolved.ok()) {
    // The joined path is the root and the relative text, as sent.
    if (resolved->native() != join(root, relative).native()) std::abort();
    const fs::path checked = existing == Existing::Required ? *resolved : holding_folder(root, relative);
    if (!inside(checked)) std::abort();
  }

  auto place = locate(root, relative, existing);
  if (place.ok() != resolved.ok()) std::abort();
  if (place.ok()) {
    if (!lies_inside(root, location_of(place->folder.get()))) std::abort();
    if (place->name.empty() || place->name.find('/') != std::string::npos) std::abort();
  }
  return 0;
}
