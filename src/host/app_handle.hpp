#pragma once
// What the host needs from the window shell, without naming any toolkit:
// events to the page, the per-user configuration folder, the folder chooser
// and the desktop's browser. The GTK shell implements it; tests use a fake.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace fernleaf {

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // Sends a named event with a JSON payload to every listener of the page.
  // Callable from any thread. Returns false when it could not be sent.
  virtual bool emit(const std::string& event, const nlohmann::ordered_json& payload) = 0;

  // Like emit, then calls `taken` once the page has run the event's
  // listeners, or once it is clear that it never will (no page, a failed
  // script). Page events sent this way yield to quit requests and to the
  // answers of commands. `taken` may run on any thread, at most once.
  virtual void emit_then(const std::string& event, const nlohmann::ordered_json& payload,
                         std::function<void()> taken) = 0;

  // The per-user configuration directory joined with the bundle identifier.
  // Not created here.
  virtual Result<std::filesystem::path> app_config_dir() = 0;

  // Shows the native folder chooser and blocks the calling thread (never the
  // main thread) until the user answers. None when cancelled.
  virtual Result<std::optional<std::filesystem::path>> pick_folder(const std::string& title) = 0;

  // Hands `address`, checked by check_browser_address, to the desktop's
  // default browser (its mail program for mailto:). Callable from any
  // thread; `done` runs once with the outcome, when the desktop has started
  // the program or refused.
  virtual void open_in_browser(const std::string& address, std::function<void(Result<void>)> done) = 0;
};

}  // namespace fernleaf
