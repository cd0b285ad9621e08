#pragma once
// One Fernleaf per user profile (see instance_identity.hpp): the first start
// becomes the primary instance, and a later start hands its command line to it instead of opening a second window
// that would autosave the same notes. No toolkit types appear here; the Linux
// platform does it over the D-Bus session bus.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/result.hpp"

namespace fernleaf {

// The command line of a later start, as the primary receives it.
struct HandOver {
  // Without the program name; a folder in it is already absolute.
  std::vector<std::string> arguments;
  // The desktop's start-up notification id of the later start, "" when none:
  // with it the window may come to the front.
  std::string startup_id;
  // Writes one line to the later start's standard error.
  std::function<void(const std::string&)> print_error;
};

// Answers the exit status the later start ends with.
using HandOverHandler = std::function<int(const HandOver&)>;

class PrimaryInstance {
 public:
  virtual ~PrimaryInstance() = default;
  // Command lines handed over arrive on the main thread while the event loop
  // runs; set the handler before it runs.
  virtual void on_hand_over(HandOverHandler handler) = 0;
};

struct InstanceClaim {
  // This process is the primary instance, or runs alone (no session bus).
  std::unique_ptr<PrimaryInstance> primary;
  // A running instance took the command line over; this process ends with
  // the status it answered.
  std::optional<int> handed_over_status;
};

// `base_identifier`: the application id of the default profile.
// `arguments` without the program name. Failure: why the claim could not be
// made; the caller runs alone then.
Result<InstanceClaim> claim_instance(const std::string& base_identifier, const std::vector<std::string>& arguments);

}  // namespace fernleaf
