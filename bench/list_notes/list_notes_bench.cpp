// fernleaf_bench_list FOLDER QUERY [REPEAT]
// Calls the note store's `list` REPEAT times (default 1) and prints one line:
// entries=N warnings=N best_ms=X median_ms=X peak_rss_kib=N

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/listing.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER QUERY [REPEAT]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::string query = argv[2];
  const int repeat = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;

  std::vector<double> times;
  size_t entries = 0, warnings = 0;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    auto listing = fernleaf::files::list(root, query);
    const auto end = std::chrono::steady_clock::now();
    if (!listing.ok()) {
      std::fprintf(stderr, "%s\n", listing.error().c_str());
      return 1;
    }
    entries = listing->entries.size();
    warnings = listing->warnings.size();
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(times.begin(), times.end());
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("entries=%zu warnings=%zu best_ms=%.2f median_ms=%.2f peak_rss_kib=%ld\n", entries,
              warnings, times.front(), times[times.size() / 2], usage.ru_maxrss);
  return 0;
}
