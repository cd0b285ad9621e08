// One instance per user profile over the D-Bus session bus (GApplication).
// The primary never calls g_application_run: GTK's own main loop dispatches
// the command lines that later starts send it.

#include <gio/gio.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/instance_identity.hpp"
#include "host/instance_port.hpp"
#include "shell/gtk/callback_guard.hpp"
#include "support/system_calls.hpp"

namespace fernleaf {
namespace {

constexpr int kFailedHandOverStatus = 1;

class DbusPrimaryInstance final : public PrimaryInstance {
 public:
  explicit DbusPrimaryInstance(GApplication* application) : application_(application) {
    g_signal_connect(application_, "command-line",
                     G_CALLBACK(+[](GApplication*, GApplicationCommandLine* line, gpointer self) -> int {
                       int status = kFailedHandOverStatus;
                       gtk::guarded("a command line handed over",
                                    [&] { status = static_cast<DbusPrimaryInstance*>(self)->receive(line); });
                       return status;
                     }),
                     this);
  }

  // Releases the bus name: a start after this one becomes the primary.
  ~DbusPrimaryInstance() override {
    g_signal_handlers_disconnect_by_data(application_, this);
    g_object_unref(application_);
  }

  void on_hand_over(HandOverHandler handler) override { handler_ = std::move(handler); }

 private:
  int receive(GApplicationCommandLine* line) {
    HandOver hand_over;
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(line, &argc);
    for (int i = 1; i < argc; ++i) hand_over.arguments.emplace_back(argv[i]);
    g_strfreev(argv);
    // X11 launchers pass the first, Wayland ones (xdg-activation) the second.
    for (const char* variable : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
      const gchar* startup_id = g_application_command_line_getenv(line, variable);
      if (startup_id != nullptr && hand_over.startup_id.empty()) hand_over.startup_id = startup_id;
    }
    hand_over.print_error = [line](const std::string& text) {
      g_application_command_line_printerr(line, "%s\n", text.c_str());
    };
    // Not yet ready to take it (still starting): the window shows anyway.
    return handler_ ? handler_(hand_over) : 0;
  }

  GApplication* application_;
  HandOverHandler handler_;
};

// Links resolved where the folder exists, so that two spellings of one
// folder claim one name.
std::filesystem::path resolved(const std::filesystem::path& folder) {
  std::error_code error;
  auto canonical = std::filesystem::weakly_canonical(folder, error);
  return error ? folder : canonical;
}

// The user's own ~/.config, from the password database: HOME may have been
// pointed elsewhere for this start, and that is what makes another profile.
std::filesystem::path default_config_folder() {
  auto home = sys::account_home();
  return (home ? *home : std::filesystem::path(g_get_home_dir())) / ".config";
}

}  // namespace

Result<InstanceClaim> claim_instance(const std::string& base_identifier, const std::vector<std::string>& arguments) {
  // The folder GLib hands the shell for the configuration (app_config_dir).
  const std::string identifier = instance_identity(base_identifier, resolved(g_get_user_config_dir()),
                                                   resolved(default_config_folder()));
  GApplication* application = g_application_new(
      identifier.c_str(),
      static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE | G_APPLICATION_SEND_ENVIRONMENT));
  // Without a session bus GLib registers a lone instance and says so nowhere:
  // that is the fallback we want.
  GError* error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    std::string message = error != nullptr ? error->message : "the session bus refused the application id";
    if (error != nullptr) g_error_free(error);
    g_object_unref(application);
    return fail(message);
  }
  if (!g_application_get_is_remote(application)) {
    return InstanceClaim{std::make_unique<DbusPrimaryInstance>(application), std::nullopt};
  }

  // g_application_run sends the command line to the primary and waits for its status.
  std::vector<std::string> line{"fernleaf"};
  line.insert(line.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& argument : line) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int status = g_application_run(application, static_cast<int>(line.size()), argv.data());
  g_object_unref(application);
  return InstanceClaim{nullptr, status};
}

}  // namespace fernleaf
