#pragma once
// The window shell as the host sees it: one window with a web view on the
// embedded interface, a command channel, events to the page and an event loop
// whose exit requests can be cancelled. No toolkit types appear here; each
// platform implements it in its own folder (GTK: shell/gtk/), serving the
// interface's files that are embedded in the program.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/app_handle.hpp"
#include "host/command_reply.hpp"
#include "support/result.hpp"

namespace fernleaf {

struct Rgba {
  uint8_t red, green, blue, alpha;
};

struct WindowDefinition {
  std::string label;
  std::string title;
  int width, height;
  int min_width, min_height;
  Rgba background;
};

struct ShellConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string description;
  WindowDefinition window;
  std::string content_security_policy;
  bool automation = false;  // allow a WebDriver session to drive the window
};

class ExitRequest {
 public:
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

 private:
  bool cancelled_ = false;
};

using ExitHandler = std::function<void(ExitRequest&)>;

// Returns false when the command name is unknown.
using CommandHandler = std::function<bool(std::string_view name, const nlohmann::json& args, Responder)>;

class WindowShell : public AppHandle {
 public:
  virtual void set_command_handler(CommandHandler handler) = 0;
  virtual bool has_window(std::string_view label) const = 0;
  // Creates the window, loads "/index.html" and runs the event loop. Every
  // exit request (window destroyed, SIGINT, SIGTERM, SIGHUP) passes `on_exit`;
  // returns once an exit request is not cancelled.
  virtual int run(ExitHandler on_exit) = 0;
  // Brings the window to the front (a later start handed over to this one).
  // `startup_id`: that start's start-up notification id, "" when none.
  virtual void present(const std::string& startup_id) = 0;
};

}  // namespace fernleaf
