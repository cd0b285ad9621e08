// fernleaf_bench_list FOLDER QUERY [REPEAT]
//
// Runs list_notes the way the program does: FOLDER is activated (its watcher
// running), the command goes through the dispatcher to the blocking pool, and
// each reply is turned into the text the shell sends to the page. The first
// call walks the folder; the later ones (REPEAT in all, default 5) find
// nothing changed and reuse that walk. Reads the process's memory (RSS and
// PSS) when idle after activation and again after the last reply is gone,
// and at the end times one fresh walk without the backend around it.
//
// Prints one line, times in wall-clock ms and, as *_cpu_ms, in CPU ms of the
// whole process (all threads), which a busy machine disturbs less:
// entries=N warnings=N fresh_ms=X fresh_cpu_ms=X first_ms=X first_cpu_ms=X
// best_ms=X best_cpu_ms=X median_ms=X idle_rss_kib=N idle_pss_kib=N
// after_rss_kib=N after_pss_kib=N peak_rss_kib=N

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "files/listing.hpp"
#include "host/dispatcher.hpp"
#include "host/memory_release.hpp"
#include "host/registry.hpp"
#include "shell/trash/freedesktop_trash.hpp"
#include "shell/watch/inotify_watch_port.hpp"

namespace {

using namespace fernleaf;
using Clock = std::chrono::steady_clock;

// Events go nowhere; the configuration lives in a scratch folder.
class QuietApp : public AppHandle {
 public:
  explicit QuietApp(std::filesystem::path config) : config_(std::move(config)) {}
  bool emit(const std::string&, const nlohmann::ordered_json&) override { return true; }
  void emit_then(const std::string&, const nlohmann::ordered_json&, std::function<void()> taken) override {
    taken();
  }
  Result<std::filesystem::path> app_config_dir() override { return config_; }
  Result<std::optional<std::filesystem::path>> pick_folder(const std::string&) override {
    return std::optional<std::filesystem::path>{};
  }

 private:
  std::filesystem::path config_;
};

// Rss and Pss of this process in KiB, from /proc/self/smaps_rollup.
std::pair<long, long> memory_kib() {
  std::ifstream in("/proc/self/smaps_rollup");
  long rss = 0, pss = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("Rss:")) rss = std::atol(line.c_str() + 4);
    if (line.starts_with("Pss:")) pss = std::atol(line.c_str() + 4);
  }
  return {rss, pss};
}

double since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// User and system CPU time of the whole process so far.
double cpu_ms() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One timed call: wall-clock and CPU milliseconds.
struct Timing {
  double wall;
  double cpu;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER QUERY [REPEAT]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = std::filesystem::canonical(argv[1]);
  const std::string query = argv[2];
  const int repeat = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  tune_allocator();  // as the program does at start-up
  char scratch[] = "/tmp/fernleaf-bench-config-XXXXXX";
  if (::mkdtemp(scratch) == nullptr) return 1;
  QuietApp app{scratch};
  AppState state;
  InotifyWatchPort watches;
  Registry registry{app, state, watches};
  Runtime runtime;
  FreedesktopTrash trash;
  Dispatcher dispatcher{app, state, registry, runtime, trash};
  if (auto active = registry.activate(root.string()); !active) {
    std::fprintf(stderr, "%s\n", active.error().c_str());
    return 1;
  }
  const auto [idle_rss, idle_pss] = memory_kib();

  std::vector<Timing> times;
  for (int i = 0; i < repeat; ++i) {
    std::promise<std::string> sent;
    const auto start = Clock::now();
    const double cpu_start = cpu_ms();
    dispatcher.dispatch("list_notes", {{"folder", root.string()}, {"query", query}},
                        [&sent](CommandReply reply) {
                          // As the shell does: the reply written out as text on this
                          // thread and handed to the main thread, which lets it go
                          // once sent. Nothing of it stays here once the text is handed over.
                          std::string text;
                          {
                            const CommandReply held = std::move(reply);
                            text = held.ok() ? held->wrapped("{\"ok\":", "}") : held.error();
                          }
                          sent.set_value(std::move(text));
                        });
    const std::string text = sent.get_future().get();
    times.push_back({since(start), cpu_ms() - cpu_start});
  }
  const auto [after_rss, after_pss] = memory_kib();
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);

  // One fresh walk and search, with nothing of the backend around it.
  const auto fresh_start = Clock::now();
  const double fresh_cpu_start = cpu_ms();
  const auto fresh = files::list(root, query);
  const Timing fresh_time{since(fresh_start), cpu_ms() - fresh_cpu_start};
  if (!fresh.ok()) {
    std::fprintf(stderr, "%s\n", fresh.error().c_str());
    return 1;
  }
  const size_t entries = fresh->entries.size(), warnings = fresh->warnings.size();

  const Timing first = times.front();
  std::vector<Timing> later(times.begin() + 1, times.end());
  if (later.empty()) later.push_back(first);
  std::sort(later.begin(), later.end(), [](Timing a, Timing b) { return a.wall < b.wall; });
  double best_cpu = later.front().cpu;
  for (const Timing& t : later) best_cpu = std::min(best_cpu, t.cpu);
  std::printf(
      "entries=%zu warnings=%zu fresh_ms=%.1f fresh_cpu_ms=%.1f first_ms=%.1f first_cpu_ms=%.1f "
      "best_ms=%.1f best_cpu_ms=%.1f median_ms=%.1f idle_rss_kib=%ld idle_pss_kib=%ld "
      "after_rss_kib=%ld after_pss_kib=%ld peak_rss_kib=%ld\n",
      entries, warnings, fresh_time.wall, fresh_time.cpu, first.wall, first.cpu,
      later.front().wall, best_cpu, later[later.size() / 2].wall, idle_rss, idle_pss, after_rss,
      after_pss, usage.ru_maxrss);
  std::filesystem::remove_all(scratch);
  return 0;
}
