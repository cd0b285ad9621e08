#include "shell/gtk/folder_chooser.hpp"

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "shell/gtk/main_thread.hpp"
#include "support/os_error.hpp"

namespace fernleaf::gtk {

ChooserAnswer answer_from_file(const std::filesystem::path& answers) {
  std::ifstream in(answers);
  if (!in) return os_failure(errno);
  std::string line;
  std::getline(in, line);
  if (line.empty()) return std::optional<std::filesystem::path>{};
  return std::optional<std::filesystem::path>{line};
}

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
  const auto settle = [this, promise](ChooserAnswer value) {
    std::lock_guard lock(mutex_);
    const auto it = std::find(pending_.begin(), pending_.end(), promise);
    if (it == pending_.end()) return;  // already answered by cancel_all
    pending_.erase(it);
    promise->set_value(std::move(value));
  };

  on_main_thread([parent, title, settle] {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        title.c_str(), *parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    auto* on_response = new std::function<void(GtkNativeDialog*, int)>(
        [settle](GtkNativeDialog* native, int response) {
          if (response != GTK_RESPONSE_ACCEPT) {
            settle(std::optional<std::filesystem::path>{});
          } else {
            GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(native));
            char* local = file != nullptr ? g_file_get_path(file) : nullptr;
            if (local == nullptr) {
              settle(fail("The chosen folder is not on a local disk."));
            } else {
              settle(std::optional<std::filesystem::path>{local});
            }
            g_free(local);
            if (file != nullptr) g_object_unref(file);
          }
          g_object_unref(native);
        });
    g_signal_connect_data(
        dialog, "response",
        G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
          (*static_cast<std::function<void(GtkNativeDialog*, int)>*>(data))(native, response);
        }),
        on_response,
        [](gpointer data, GClosure*) { delete static_cast<std::function<void(GtkNativeDialog*, int)>*>(data); },
        GConnectFlags(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  return answer.get();
}

void FolderChooser::cancel_all() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (auto& promise : pending_) promise->set_value(std::optional<std::filesystem::path>{});
  pending_.clear();
}

}  // namespace fernleaf::gtk
