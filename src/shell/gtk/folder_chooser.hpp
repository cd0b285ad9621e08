#pragma once
// The native folder chooser, shown on the main thread while a pool thread
// waits for the answer. FERNLEAF_CHOOSER_ANSWERS=FILE replaces it for tests:
// each call reads FILE, whose first line is the chosen folder; an empty file
// means "cancelled".

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/result.hpp"

namespace fernleaf::gtk {

using ChooserAnswer = Result<std::optional<std::filesystem::path>>;

class FolderChooser {
 public:
  // Blocks the calling thread, which must not be the main thread.
  ChooserAnswer pick(GtkWindow* const* parent, const std::string& title);
  // Answers every pending wait with "cancelled" (the event loop has ended).
  void cancel_all();

 private:
  using Settle = std::function<void(ChooserAnswer)>;
  static void show_chooser(GtkWindow* parent, const std::string& title, Settle settle);
  static ChooserAnswer answer_of(GtkNativeDialog* native, int response);

  std::mutex mutex_;
  std::vector<std::shared_ptr<std::promise<ChooserAnswer>>> pending_;
  bool closed_ = false;
};

ChooserAnswer answer_from_file(const std::filesystem::path& answers);

}  // namespace fernleaf::gtk
