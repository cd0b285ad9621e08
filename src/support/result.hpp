#pragma once
// Failures are values: a fallible function returns its result or the exact
// message the user will see.

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "support/error_code.hpp"

namespace fernleaf {

struct Failure {
  std::string message;
  // The errno value behind an operating-system failure, 0 for any other; lets
  // a caller tell "exists" from "unsupported" without reading the text.
  int os_error = 0;
  // What kind of failure this is, for the page to decide on; Unset takes the
  // kind from `os_error` (see `code()`).
  ErrorCode given_code = ErrorCode::Unset;

  ErrorCode code() const { return given_code != ErrorCode::Unset ? given_code : code_for_os_error(os_error); }
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }

  const std::string& error() const { return std::get<1>(state_).message; }
  int os_error() const { return std::get<1>(state_).os_error; }
  Failure failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return failure_.message; }
  int os_error() const { return failure_.os_error; }
  Failure failure() const { return failure_; }

 private:
  bool failed_ = false;
  Failure failure_;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }
inline Failure fail(ErrorCode code, std::string message) { return Failure{std::move(message), 0, code}; }

// `inner` behind a lead-in ("Could not save note: "), keeping what kind of failure it is.
inline Failure lead_in(std::string_view lead, Failure inner) {
  inner.message.insert(0, lead);
  return inner;
}

}  // namespace fernleaf

// Early return for a sequence of fallible steps: TRY(expr) yields the failure
// of `expr` from the enclosing function.
#define FERNLEAF_TRY(expr)                                   \
  do {                                                       \
    auto&& fernleaf_try_result_ = (expr);                    \
    if (!fernleaf_try_result_.ok())                          \
      return fernleaf_try_result_.failure();                 \
  } while (false)

// The same as an expression that yields the value on success, so that
// `auto fd = FERNLEAF_TRY_VALUE(sys::open(path, flags));` needs no second
// line (a GNU statement expression, which g++ and clang both accept).
#define FERNLEAF_TRY_VALUE(expr)                             \
  ({                                                         \
    auto fernleaf_try_value_ = (expr);                       \
    if (!fernleaf_try_value_.ok())                           \
      return fernleaf_try_value_.failure();                  \
    std::move(fernleaf_try_value_).value();                  \
  })
