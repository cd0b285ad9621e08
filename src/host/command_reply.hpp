#pragma once
// A command's answer, as the dispatcher gives it and the shell carries it to
// the page: the JSON result, or the message.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "support/result.hpp"

namespace fernleaf {

// A successful command's JSON: a tree, or text written out already. A large
// listing is written straight to text: building its tree first cost seconds
// and hundreds of megabytes at 100,000 files.
class ReplyJson {
 public:
  explicit ReplyJson(nlohmann::ordered_json tree) : value_(std::move(tree)) {}
  static ReplyJson written(std::string text) { return ReplyJson(Written{std::move(text)}); }

  // The compact JSON text; invalid UTF-8 in a tree's strings becomes U+FFFD.
  std::string dump() const { return wrapped("", ""); }

  // The same text between `before` and `after`, in one allocation for text
  // written already (a large listing is copied once, not three times).
  std::string wrapped(std::string_view before, std::string_view after) const& {
    if (const auto* tree = std::get_if<nlohmann::ordered_json>(&value_)) {
      return std::string(before) +
             tree->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
             std::string(after);
    }
    const std::string& text = std::get<Written>(value_).text;
    std::string out;
    out.reserve(before.size() + text.size() + after.size());
    out.append(before).append(text).append(after);
    return out;
  }

  // The same, taking text written already without a copy (its writers leave
  // room for the wrapping, so that the text moves within its own buffer).
  std::string wrapped(std::string_view before, std::string_view after) && {
    auto* written = std::get_if<Written>(&value_);
    if (written == nullptr) return std::as_const(*this).wrapped(before, after);
    std::string out = std::move(written->text);
    out.insert(0, before);
    out.append(after);
    return out;
  }

 private:
  struct Written {
    std::string text;
  };
  explicit ReplyJson(Written written) : value_(std::move(written)) {}

  std::variant<nlohmann::ordered_json, Written> value_;
};

// The JSON result, or the message.
class CommandReply {
 public:
  CommandReply(nlohmann::ordered_json value) : state_(ReplyJson(std::move(value))) {}
  CommandReply(ReplyJson value) : state_(std::move(value)) {}
  CommandReply(Failure failure) : state_(std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const ReplyJson& value() const& { return std::get<0>(state_); }
  ReplyJson&& value() && { return std::get<0>(std::move(state_)); }
  const ReplyJson* operator->() const { return &value(); }
  const std::string& error() const { return std::get<1>(state_).message; }
  Failure failure() const { return std::get<1>(state_); }

 private:
  std::variant<ReplyJson, Failure> state_;
};

// Called exactly once per handled request, from whichever thread finished it.
using Responder = std::function<void(CommandReply)>;

// `respond`, answering only the first of its calls. Where a failure can strike
// after the answer is on its way, the fallback answer is then dropped.
inline Responder answer_once(Responder respond) {
  auto answered = std::make_shared<std::atomic<bool>>(false);
  return [answered, respond = std::move(respond)](CommandReply reply) {
    if (!answered->exchange(true)) respond(std::move(reply));
  };
}

}  // namespace fernleaf
