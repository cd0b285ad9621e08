// fernleaf_bench_registry FILE
// Decodes FILE as the text of "workspace.json" (without the 1 MiB limit that
// loading applies, so that the decoder itself is measured) and prints one line:
// folders=N decode_ms=X peak_rss_kib=N

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "host/stored_workspaces.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  std::string text(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const auto start = std::chrono::steady_clock::now();
  const auto decoded = fernleaf::decode_registry(text);
  const auto end = std::chrono::steady_clock::now();
  if (!decoded.registry.ok()) {
    std::fprintf(stderr, "%s\n", decoded.registry.error().c_str());
    return 1;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("folders=%zu decode_ms=%.1f peak_rss_kib=%ld\n", decoded.registry->folders.size(),
              std::chrono::duration<double, std::milli>(end - start).count(), usage.ru_maxrss);
  return 0;
}
