/*
 * Lets any thread ask for a folder and wait for the answer, while the dialog itself runs on the
 * GTK main thread. pick records a promise in pending_, posts the dialog to the main thread and
 * blocks on the future. The dialog's response, a failure to show it, or cancel_all settles that
 * promise, all under mutex_. After cancel_all sets closed_, every later pick returns no folder at
 * once. When the FERNLEAF_CHOOSER_ANSWERS variable names a file, that file's first line is the
 * answer and no dialog is shown.
 */
#include "shell/gtk/folder_chooser.hpp"

#include <algorithm>
#include <cstdlib>

#include "files/bounded_read.hpp"
#include "shell/gtk/callback_guard.hpp"
#include "shell/gtk/main_thread.hpp"
#include "support/os_error.hpp"

namespace fernleaf::gtk {

// Reads at most 64 KiB and keeps the first line: "/tmp/a\n/tmp/b" answers "/tmp/a", a file with no
// newline answers its whole text, and an empty first line means no folder was chosen.
ChooserAnswer answer_from_file(const std::filesystem::path& answers) {
  // A test's answer: one line, a folder path.
  std::string text;
  const size_t size = FERNLEAF_TRY_VALUE(files::read_bounded(answers, 64 * 1024, text));
  text.resize(std::min<size_t>(size, 64 * 1024));
  const std::string line = text.substr(0, text.find('\n'));
  if (line.empty()) return std::optional<std::filesystem::path>{};
  return std::optional<std::filesystem::path>{line};
}

// `parent` is dereferenced only on the main thread, so the dialog takes whatever window is current
// when it opens.
ChooserAnswer FolderChooser::pick(GtkWindow* const* parent, const std::string& title) {
  if (const char* answers = std::getenv("FERNLEAF_CHOOSER_ANSWERS"); answers != nullptr && *answers) {
    return answer_from_file(answers);
  }

  auto promise = std::make_shared<std::promise<ChooserAnswer>>();
  auto answer = promise->get_future();
  {
    std::lock_guard lock(mutex_);
    if (closed_) return std::optional<std::filesystem::path>{};
    pending_.push_back(promise);
  }
  // Removing the promise from pending_ before setting it means that only the first of the dialog's
  // answer and cancel_all sets a value; the later one finds nothing. Setting a std::promise twice
  // would throw.
  const auto settle = [this, promise](ChooserAnswer value) {
    std::lock_guard lock(mutex_);
    const auto it = std::find(pending_.begin(), pending_.end(), promise);
    if (it == pending_.end()) return;  // already answered by cancel_all
    pending_.erase(it);
    promise->set_value(std::move(value));
  };

  on_main_thread([parent, title, settle] {
    // The waiting thread is answered even when the dialog cannot be shown.
    try {
      show_chooser(*parent, title, settle);
    } catch (const std::exception& error) {
      settle(fail(std::string("The folder chooser could not be shown: ") + error.what()));
    }
  });
  return answer.get();
}

void FolderChooser::show_chooser(GtkWindow* parent, const std::string& title, Settle settle) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // The callback is copied to the heap for the signal and deleted by the closure's destroy notify,
  // not by the handler.
  auto* on_response = new Settle(std::move(settle));
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
        const Settle& settle = *static_cast<Settle*>(data);
        guarded("the folder chooser's answer", [&] {
          try {
            settle(answer_of(native, response));
          } catch (const std::exception& error) {
            settle(fail(std::string("The folder chooser failed: ") + error.what()));
          }
        });
        // Releases the reference taken by gtk_file_chooser_native_new once the answer has been
        // given.
        g_object_unref(native);
      }),
      on_response, [](gpointer data, GClosure*) { delete static_cast<Settle*>(data); }, GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

ChooserAnswer FolderChooser::answer_of(GtkNativeDialog* native, int response) {
  // Any response other than accept, such as cancel or closing the dialog, means no folder.
  if (response != GTK_RESPONSE_ACCEPT) return std::optional<std::filesystem::path>{};
  GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(native));
  // g_file_get_path gives null for a location with no local path, and that case becomes a failure
  // rather than no folder.
  char* local = file != nullptr ? g_file_get_path(file) : nullptr;
  ChooserAnswer answer = local == nullptr
                             ? ChooserAnswer(fail("The chosen folder is not on a local disk."))
                             : ChooserAnswer(std::optional<std::filesystem::path>{local});
  g_free(local);
  if (file != nullptr) g_object_unref(file);
  return answer;
}

void FolderChooser::cancel_all() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  // Each thread still waiting in pick wakes with no folder.
  for (auto& promise : pending_) promise->set_value(std::optional<std::filesystem::path>{});
  pending_.clear();
}

}  // namespace fernleaf::gtk
