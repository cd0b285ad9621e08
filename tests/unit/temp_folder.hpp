#pragma once
// A fresh, canonical folder under /tmp (or another parent) for one test,
// removed afterwards, with small helpers to lay out files in it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fernleaf {

class TempFolder {
 public:
  explicit TempFolder(const std::string& parent = "/tmp") {
    std::string pattern = parent + "/fernleaf-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = std::filesystem::canonical(pattern);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // A parent in memory (/dev/shm) where there is one: a race between threads
  // there is not stretched by the journal of a disk file system.
  static std::string memory_parent() {
    return ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp";
  }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

  // Writes `bytes` to `relative`, creating missing folders.
  std::filesystem::path write(std::string_view relative, std::string_view bytes) const {
    const auto target = path_ / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + target.string());
    return target;
  }

  // A file of `size` zero bytes (valid UTF-8: U+0000), sparse so it costs no disk.
  std::filesystem::path write_zeros(std::string_view relative, off_t size) const {
    const auto target = write(relative, "");
    if (::truncate(target.c_str(), size) != 0) throw std::runtime_error("truncate failed");
    return target;
  }

  std::filesystem::path folder(std::string_view relative) const {
    const auto target = path_ / relative;
    std::filesystem::create_directories(target);
    return target;
  }

  std::filesystem::path fifo(std::string_view relative) const {
    const auto target = path_ / relative;
    if (::mkfifo(target.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
    return target;
  }

  std::string read(std::string_view relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Names directly inside `relative` (the folder itself by default).
  std::set<std::string> names(std::string_view relative = "") const {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path_ / relative))
      out.insert(entry.path().filename().string());
    return out;
  }

  mode_t mode(std::string_view relative) const {
    struct stat info {};
    ::lstat((path_ / relative).c_str(), &info);
    return info.st_mode & 07777;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fernleaf
