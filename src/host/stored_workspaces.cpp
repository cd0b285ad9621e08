#include "host/stored_workspaces.hpp"

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fernleaf {
namespace {

using json = nlohmann::json;

constexpr const char* kNoVariant = "data did not match any variant of untagged enum StoredWorkspaces";

// Follows the parse event by event and keeps both shapes as candidates at
// once; a value in the wrong place or of the wrong type rules a candidate
// out. Containers nobody reads (unknown keys) are skipped with a depth count,
// so deep nesting costs no memory, and each key is checked for repetition in
// constant time.
class RegistryDecoder {
 public:
  // The SAX interface of nlohmann::json.
  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(json::number_integer_t) { return scalar(); }
  bool number_unsigned(json::number_unsigned_t) { return scalar(); }
  bool number_float(json::number_float_t, const std::string&) { return scalar(); }
  bool binary(json::binary_t&) { return scalar(); }
  bool string(std::string& text) {
    if (skipped_ == 0) place(Value::String, &text);
    return true;
  }
  bool start_object(std::size_t) { return open(Value::Object); }
  bool start_array(std::size_t) { return open(Value::Array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& name) {
    if (skipped_ == 0) on_key(name);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    syntax_error_ = error.what();
    return false;
  }

  DecodedRegistry result() && {
    if (syntax_error_) return {fail(std::move(*syntax_error_)), false};
    if (current_ok_) return {Workspaces{std::move(*active_), std::move(folders_)}, true};
    if (single_ok_) {
      Folder folder{std::move(*path_), std::move(*name_)};
      std::string active = folder.path;
      return {Workspaces{std::move(active), {std::move(folder)}}, true};
    }
    return {fail(kNoVariant), true};
  }

 private:
  enum class Value { String, Object, Array, Other };
  enum class Place { Top, Folders, Entry };
  // Keys whose repetition rules a shape out.
  enum Seen : unsigned { kActive = 1, kFolders = 2, kPath = 4, kName = 8 };

  struct Frame {
    Place place;
    bool is_object;
    size_t index = 0;     // arrays: position of the next element
    std::string key;      // objects: the key of the next value
    unsigned seen = 0;    // objects: the keys of interest met so far
  };

  bool scalar() {
    if (skipped_ == 0) place(Value::Other, nullptr);
    return true;
  }

  bool open(Value kind) {
    if (skipped_ > 0 || !place(kind, nullptr)) ++skipped_;
    return true;
  }

  bool close() {
    if (skipped_ > 0) {
      --skipped_;
      return true;
    }
    finish(stack_.back());
    stack_.pop_back();
    return true;
  }

  // Handles one value at the current position; returns whether a container
  // value became a frame (otherwise its contents are skipped).
  bool place(Value kind, std::string* text) {
    if (stack_.empty()) {
      if (kind == Value::Object || kind == Value::Array) return push(Place::Top, kind);
      current_ok_ = single_ok_ = false;
      return false;
    }
    Frame& frame = stack_.back();
    const std::string_view slot = frame.key;
    const size_t index = frame.index++;
    switch (frame.place) {
      case Place::Top:
        if (frame.is_object) {
          if (slot == "active") return take(kind, text, active_, current_ok_);
          if (slot == "folders") return folders_value(kind);
          if (slot == "path") return take(kind, text, path_, single_ok_);
          if (slot == "name") return take(kind, text, name_, single_ok_);
          return false;  // other keys are ignored
        }
        if (index == 0) {
          if (kind != Value::String) current_ok_ = single_ok_ = false;
          else active_ = path_ = *text;
          return false;
        }
        if (index == 1) {
          if (kind == Value::String) {
            current_ok_ = false;
            name_ = std::move(*text);
            return false;
          }
          single_ok_ = false;
          return folders_value(kind);
        }
        current_ok_ = single_ok_ = false;
        return false;
      case Place::Folders:
        if (kind == Value::Object || kind == Value::Array) {
          entry_path_.reset();
          entry_name_.reset();
          return push(Place::Entry, kind);
        }
        current_ok_ = false;
        return false;
      case Place::Entry:
        if (frame.is_object) {
          if (slot == "path") return take(kind, text, entry_path_, current_ok_);
          if (slot == "name") return take(kind, text, entry_name_, current_ok_);
          return false;
        }
        if (index == 0) return take(kind, text, entry_path_, current_ok_);
        if (index == 1) return take(kind, text, entry_name_, current_ok_);
        current_ok_ = false;
        return false;
    }
    return false;
  }

  bool folders_value(Value kind) {
    if (kind != Value::Array) {
      current_ok_ = false;
      return false;
    }
    folders_seen_ = true;
    return push(Place::Folders, kind);
  }

  // A string slot: keeps the text, or rules the shape out for any other value.
  static bool take(Value kind, std::string* text, std::optional<std::string>& slot, bool& shape_ok) {
    if (kind == Value::String) slot = std::move(*text);
    else shape_ok = false;
    return false;
  }

  bool push(Place place, Value kind) {
    stack_.push_back(Frame{place, kind == Value::Object});
    return true;
  }

  void on_key(std::string& name) {
    Frame& frame = stack_.back();
    unsigned bit = 0;
    if (name == "active") bit = kActive;
    else if (name == "folders") bit = kFolders;
    else if (name == "path") bit = kPath;
    else if (name == "name") bit = kName;
    if (frame.place == Place::Top && (frame.seen & bit) != 0) {
      if (bit == kActive || bit == kFolders) current_ok_ = false;
      if (bit == kPath || bit == kName) single_ok_ = false;
    }
    if (frame.place == Place::Entry && (frame.seen & bit) != 0 && (bit == kPath || bit == kName)) {
      current_ok_ = false;
    }
    frame.seen |= bit;
    frame.key = std::move(name);
  }

  void finish(const Frame& frame) {
    if (frame.place == Place::Top) {
      if (!active_ || !folders_seen_) current_ok_ = false;
      if (!path_ || !name_) single_ok_ = false;
      if (!frame.is_object && frame.index != 2) current_ok_ = single_ok_ = false;
    } else if (frame.place == Place::Entry) {
      if (!entry_path_ || !entry_name_ || (!frame.is_object && frame.index != 2)) current_ok_ = false;
      // Once the shape is ruled out, its folders are not worth keeping.
      if (current_ok_) folders_.push_back(Folder{std::move(*entry_path_), std::move(*entry_name_)});
      else folders_.clear();
    }
  }

  std::vector<Frame> stack_;
  size_t skipped_ = 0;  // depth inside a container that is not read
  std::optional<std::string> syntax_error_;

  bool current_ok_ = true;
  std::optional<std::string> active_;
  bool folders_seen_ = false;
  std::vector<Folder> folders_;
  std::optional<std::string> entry_path_, entry_name_;

  bool single_ok_ = true;
  std::optional<std::string> path_, name_;
};

}  // namespace

DecodedRegistry decode_registry(std::string_view text) {
  RegistryDecoder decoder;
  json::sax_parse(text, &decoder);
  return std::move(decoder).result();
}

}  // namespace fernleaf
