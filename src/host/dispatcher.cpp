/*
 * Routes each page command by name: the arguments are decoded and checked on the calling thread,
 * and a missing or wrongly typed key is answered at once with a failure before any work is queued.
 * Accepted work then runs on the runtime, with spawn for a worker or spawn_blocking for the
 * blocking pool, and each path ends in deliver, which passes the reply to the responder and
 * contains anything it throws. dispatch makes the responder answer once and turns a throw from
 * route into a failure reply. The as_reply overloads turn a Result into a CommandReply, and notes
 * are written straight to text.
 */
#include "host/dispatcher.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>

#include "files/note_json.hpp"
#include "files/store.hpp"
#include "files/task_toggle.hpp"
#include "host/browser_address.hpp"
#include "host/name_changes.hpp"
#include "host/recovered_drafts.hpp"
#include "host/workspace_listing.hpp"
#include "host/workspace_writes.hpp"

namespace fernleaf {
namespace {

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

// The decoder's wording for a value of the wrong type.
std::string unexpected_type(const json& value, std::string_view expected = "a string") {
  const std::string tail = ", expected " + std::string(expected);
  // For example, the integer 3 against the default gives "invalid type: integer `3`, expected a
  // string"; a string value is dumped with its quotes, as in invalid type: string "x", expected
  // u64.
  switch (value.type()) {
    case json::value_t::null: return "invalid type: null" + tail;
    case json::value_t::boolean: return "invalid type: boolean `" + value.dump() + "`" + tail;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "invalid type: integer `" + value.dump() + "`" + tail;
    case json::value_t::number_float: return "invalid type: floating point `" + value.dump() + "`" + tail;
    case json::value_t::string: return "invalid type: string " + value.dump() + tail;
    case json::value_t::array: return "invalid type: sequence" + tail;
    case json::value_t::object: return "invalid type: map" + tail;
    // The remaining value types, binary and discarded, get no detail.
    default: return "invalid type" + tail;
  }
}

// Takes each key in order; the first missing or non-string one fails the call.
template <size_t N>
Result<std::array<std::string, N>> decode_args(std::string_view command, const json& args,
                                               const std::array<const char*, N>& keys) {
  std::array<std::string, N> values;
  for (size_t i = 0; i < N; ++i) {
    const json* value = nullptr;
    // Args that are not an object (null, an array) count as having no keys, so the first key in
    // `keys` is reported as missing.
    if (args.is_object()) {
      const auto found = args.find(keys[i]);
      if (found != args.end()) value = &*found;
    }
    if (value == nullptr) {
      // For example, list_notes with {"folder":"a"} fails with "command list_notes missing
      // required key query".
      return fail(ErrorCode::InvalidArgs, "command " + std::string(command) + " missing required key " + keys[i]);
    }
    // A present null fails here as a wrong type, not as a missing key.
    if (!value->is_string()) {
      return fail(ErrorCode::InvalidArgs, "invalid args `" + std::string(keys[i]) + "` for command `" + std::string(command) +
                  "`: " + unexpected_type(*value));
    }
    // Values come back in the order of `keys`, which is why callers read a[0], a[1] and so on by
    // position.
    values[i] = value->get<std::string>();
  }
  return values;
}

// One argument that is not a string: the value, or the same failures as decode_args.
Result<const json*> argument(std::string_view command, const json& args, const char* key) {
  // Unlike decode_args, no type is checked here; the caller checks it and then uses
  // invalid_argument. The pointer points into `args` and is only good while `args` lives.
  if (args.is_object()) {
    const auto found = args.find(key);
    if (found != args.end()) return &*found;
  }
  return fail(ErrorCode::InvalidArgs, "command " + std::string(command) + " missing required key " + key);
}

// The same wording as decode_args's type failure, but with the expected type supplied by the
// caller.
Failure invalid_argument(std::string_view command, const char* key, const json& value, std::string_view expected) {
  return fail(ErrorCode::InvalidArgs, "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
                                          "`: " + unexpected_type(value, expected));
}

// An argument that may be left out (or null): none then; of another type, the
// same failure as decode_args.
const json* optional_argument(const json& args, const char* key) {
  if (!args.is_object()) return nullptr;
  const auto found = args.find(key);
  // Null counts as absent here, while decode_args and argument treat a null as a wrong type.
  return found == args.end() || found->is_null() ? nullptr : &*found;
}

Result<std::optional<std::string>> optional_string(std::string_view command, const json& args, const char* key) {
  const json* value = optional_argument(args, key);
  if (value == nullptr) return std::optional<std::string>();
  if (!value->is_string()) return invalid_argument(command, key, *value, "a string");
  return std::optional<std::string>(value->get<std::string>());
}

Result<std::optional<uint64_t>> optional_count(std::string_view command, const json& args, const char* key) {
  const json* value = optional_argument(args, key);
  if (value == nullptr) return std::optional<uint64_t>();
  // A float such as 2.5 is not an integer and fails, and so does -1; both are reported as expected
  // u64.
  if (!value->is_number_integer() || value->get<int64_t>() < 0) return invalid_argument(command, key, *value, "u64");
  return std::optional<uint64_t>(value->get<uint64_t>());
}

// What the person saw of a file they delete: its revision, its listed
// modified time, or both; one of them is needed.
Result<files::SeenAs> seen_as(std::string_view command, const json& args) {
  // Either key may be left out, but not both. For example, {"revision":"r1"} gives a revision and
  // no modified time.
  auto revision = FERNLEAF_TRY_VALUE(optional_string(command, args, "revision"));
  auto modified = FERNLEAF_TRY_VALUE(optional_count(command, args, "modified"));
  if (!revision && !modified) {
    // delete_for_good also names "files", because route sends a delete_for_good carrying a
    // non-null files key to the folder deletion before this is reached.
    const char* keys = command == "delete_for_good" ? "revision, modified or files" : "revision or modified";
    return fail(ErrorCode::InvalidArgs, "command " + std::string(command) + " needs the key " + keys);
  }
  return files::SeenAs{std::move(revision), modified};
}

// toggle_task's keys: folder, path and revision as strings, offset as a
// whole number, checked as a boolean.
Result<std::pair<std::string, files::TaskMark>> task_args(std::string_view command, const json& args) {
  // Keys are checked in order (folder, path, revision, then offset, then checked), and the first
  // one that fails is the only one reported.
  auto strings = FERNLEAF_TRY_VALUE(decode_args(command, args, std::array{"folder", "path", "revision"}));
  const json* offset = FERNLEAF_TRY_VALUE(argument(command, args, "offset"));
  if (!offset->is_number_integer() || offset->get<int64_t>() < 0) return invalid_argument(command, "offset", *offset, "u64");
  const json* checked = FERNLEAF_TRY_VALUE(argument(command, args, "checked"));
  if (!checked->is_boolean()) return invalid_argument(command, "checked", *checked, "a boolean");
  auto& [folder, path, revision] = strings;
  // The folder stays outside TaskMark because write_in_workspace takes it separately to find the
  // workspace.
  return std::pair{std::move(folder), files::TaskMark{std::move(path), offset->get<uint64_t>(), checked->get<bool>(),
                                                      std::move(revision)}};
}

template <class T>
CommandReply as_reply(Result<T> result) {
  // A failed result is returned as the reply here, so only a value reaches to_json.
  const T value = FERNLEAF_TRY_VALUE(std::move(result));
  using files::to_json;
  using fernleaf::to_json;
  // Converting to ordered_json keeps the keys in the order to_json inserted them.
  return ordered(to_json(value));
}

// Notes are written straight to text: a tree would copy a large note twice more.
CommandReply as_reply(Result<files::Note> result) {
  // As a non-template, this overload is preferred over the generic template for Note, and the one
  // below is preferred for NoteReads.
  return ReplyJson::written(files::note_json(FERNLEAF_TRY_VALUE(std::move(result))));
}

CommandReply as_reply(Result<files::NoteReads> result) {
  return ReplyJson::written(files::note_reads_json(FERNLEAF_TRY_VALUE(std::move(result))));
}

template <class T>
CommandReply as_reply(Result<std::optional<T>> result) {
  const std::optional<T> value = FERNLEAF_TRY_VALUE(std::move(result));
  // An empty optional answers JSON null.
  if (!value) return ordered(nullptr);
  return ordered(to_json(*value));
}

// Hands the answer over; nothing thrown on the way may leave a pool thread or
// the main loop, where it would end the process.
void deliver(const Responder& respond, CommandReply reply) noexcept {
  try {
    // Because the function is noexcept, an exception leaving it would call std::terminate. The
    // catch logs it to stderr instead, and the page gets no answer for this request.
    respond(std::move(reply));
  } catch (...) {
    std::fprintf(stderr, "fernleaf: a command's answer was lost: %s\n",
                 describe_task_failure(std::current_exception()).c_str());
  }
}

// Runs `body` and answers with its result; a task that ends abnormally
// answers with the runtime's description of the failure.
template <class Body>
void answer(const Responder& respond, Body&& body) noexcept {
  // The result is kept aside so that the try covers only `body`. A throw there becomes a failure
  // reply, and the delivery happens once, after the try.
  std::optional<CommandReply> reply;
  try {
    reply.emplace(body());
  } catch (...) {
    deliver(respond, fail(describe_task_failure(std::current_exception())));
    // Returning here keeps the empty `reply` from being delivered.
    return;
  }
  deliver(respond, std::move(*reply));
}

}  // namespace

std::string command_not_found(std::string_view name) {
  // For example, the name "foo" gives "Command foo not found".
  return "Command " + std::string(name) + " not found";
}

bool Dispatcher::dispatch(std::string_view name, const json& args, Responder respond) {
  // Exactly one answer, even when something throws on the way (a task that
  // cannot be queued, memory running out).
  respond = answer_once(std::move(respond));
  // The name comparisons and the `return false` in route cannot throw, so a throw comes from
  // inside a matched command. Its failure is that command's answer, which is why this returns true
  // and the shell does not also answer "not found".
  try {
    return route(name, args, respond);
  } catch (...) {
    deliver(respond, fail(describe_task_failure(std::current_exception())));
    return true;
  }
}

bool Dispatcher::route(std::string_view name, const json& args, const Responder& respond) {
  // Local references let the queued lambdas capture these objects directly instead of `this`.
  auto& registry = registry_;
  auto& state = state_;
  auto& runtime = runtime_;
  auto& app = app_;

  // Each command: decode its keys, then run where the command table places it.
  const auto with_args = [&](auto keys, auto&& run) {
    // On a failure the answer goes out at once, `run` is never called, and nothing is queued.
    auto decoded = decode_args(name, args, keys);
    if (!decoded) {
      deliver(respond, decoded.failure());
      return;
    }
    run(std::move(*decoded));
  };

  if (name == "restore_workspace") {
    runtime.spawn([&registry, &runtime, &state, respond] {
      answer(respond, [&] {
        // The reply does not wait for the listing. The blocking task is started only when a folder
        // was actually restored, and an empty optional answers null through the optional overload.
        auto restored = registry.restore_workspace();
        // The page draws its first frame before it lists the folder: the
        // walk and the listing's text get going meanwhile.
        if (restored && *restored)
          runtime.spawn_blocking([&state, folder = (*restored)->path] { prepare_listing(state, folder); });
        return as_reply(std::move(restored));
      });
    });
  } else if (name == "choose_workspace") {
    // The dialog's wait happens on the blocking pool; activation back on a worker.
    runtime.spawn([&registry, &runtime, &app, respond] {
      // pick_folder waits on the dialog, so it runs on the blocking pool and not on a worker.
      runtime.spawn_blocking([&registry, &runtime, &app, respond] {
        using Answer = Result<std::optional<std::filesystem::path>>;
        // Both pick_folder and spawn can throw here; answer cannot wrap this code because the
        // reply comes from a later task, so the failure is delivered directly.
        try {
          auto picked = std::make_shared<Answer>(app.pick_folder(kChooserTitle));
          runtime.spawn([&registry, respond, picked] {
            // The dialog's outcome is moved into activate_answer, which answers for a cancelled or
            // failed pick as well as a chosen folder.
            answer(respond, [&] { return as_reply(registry.activate_answer(std::move(*picked))); });
          });
        } catch (...) {
          deliver(respond, fail(describe_task_failure(std::current_exception())));
        }
      });
    });
  } else if (name == "list_workspaces") {
    // Runs directly on the calling thread, with nothing queued.
    answer(respond, [&] { return as_reply(registry.list_workspaces()); });
  } else if (name == "switch_workspace") {
    with_args(std::array{"path"}, [&](auto a) {
      answer(respond, [&] { return as_reply(registry.switch_workspace(a[0])); });
    });
  } else if (name == "forget_workspace") {
    with_args(std::array{"path"}, [&](auto a) {
      answer(respond, [&] { return as_reply(registry.forget_workspace(a[0])); });
    });
  } else if (name == "list_notes") {
    with_args(std::array{"folder", "query"}, [&](auto a) {
      // Optional: the generation of the listing the page holds for this query.
      std::string since;
      if (args.is_object()) {
        const auto found = args.find("since");
        // An absent or non-string "since" is ignored and leaves "", instead of failing the
        // command.
        if (found != args.end() && found->is_string()) since = found->template get<std::string>();
      }
      // The decoded strings are copied into the task and `since` is moved in; only `state` is
      // captured by reference.
      runtime.spawn_blocking([&state, respond, a, since = std::move(since)] {
        answer(respond, [&] { return list_notes_reply(state, a[0], a[1], since); });
      });
    });
  } else if (name == "read_note") {
    with_args(std::array{"folder", "path"}, [&](auto a) {
      runtime.spawn([&state, respond, a] {
        answer(respond, [&] {
          return as_reply(in_workspace(state, a[0], [&](const auto& root) { return files::read(root, a[1]); }));
        });
      });
    });
  } else if (name == "read_notes") {
    with_args(std::array{"folder"}, [&](auto a) {
      // The paths are checked before queueing, so a bad list is answered at once; `return
      // deliver(...)` is valid because the lambda returns void.
      auto paths = files::note_paths_arg(name, args);
      if (!paths) return deliver(respond, paths.failure());
      runtime.spawn_blocking([&state, respond, a, paths = std::move(*paths)] {
        answer(respond, [&] {
          return as_reply(in_workspace(state, a[0], [&](const auto& root) { return files::read_many(root, paths); }));
        });
      });
    });
  } else if (name == "read_asset") {
    with_args(std::array{"folder", "path"}, [&](auto a) {
      runtime.spawn_blocking([&state, respond, a] {
        answer(respond, [&] {
          return as_reply(in_workspace(state, a[0], [&](const auto& root) { return files::read_asset(root, a[1]); }));
        });
      });
    });
  } else if (name == "save_note") {
    with_args(std::array{"folder", "path", "content", "revision"}, [&](auto a) {
      runtime.spawn([&state, respond, a] {
        answer(respond, [&] {
          return write_in_workspace(state, a[0], [&](const auto& root) { return files::save(root, a[1], a[2], a[3]); });
        });
      });
    });
  } else if (name == "create_note") {
    with_args(std::array{"folder", "path", "content"}, [&](auto a) {
      runtime.spawn([&state, respond, a] {
        answer(respond, [&] {
          return write_in_workspace(state, a[0], [&](const auto& root) { return files::create(root, a[1], a[2]); });
        });
      });
    });
  } else if (name == "toggle_task") {
    // This command does not go through with_args because offset and checked are not strings.
    auto task = task_args(name, args);
    if (!task) {
      deliver(respond, task.failure());
      return true;
    }
    runtime.spawn([&state, respond, task = std::move(*task)] {
      answer(respond, [&] {
        return write_in_workspace(state, task.first,
                                  [&](const auto& root) { return files::toggle_task(root, task.second); });
      });
    });
  } else if (name == "move_file") {
    with_args(std::array{"folder", "path", "to"}, [&](auto a) {
      // A null or missing revision gives none, and a non-string revision fails before the move is
      // queued.
      auto revision = optional_string(name, args, "revision");
      if (!revision) return deliver(respond, revision.failure());
      runtime.spawn([&state, respond, a, revision = std::move(*revision)] {
        answer(respond, [&] { return move_file_command(state, {a[0], a[1]}, a[2], revision); });
      });
    });
  } else if (name == "move_folder") {
    with_args(std::array{"folder", "path", "to"}, [&](auto a) {
      runtime.spawn([&state, respond, a] {
        answer(respond, [&] { return move_folder_command(state, {a[0], a[1]}, a[2]); });
      });
    });
  } else if (name == "create_folder") {
    with_args(std::array{"folder", "path"}, [&](auto a) {
      runtime.spawn([&state, respond, a] { answer(respond, [&] { return create_folder_command(state, {a[0], a[1]}); }); });
    });
  } else if (name == "list_folders") {
    with_args(std::array{"folder"}, [&](auto a) {
      runtime.spawn_blocking([&state, respond, a] { answer(respond, [&] { return list_folders_command(state, a[0]); }); });
    });
  } else if (name == "count_files") {
    with_args(std::array{"folder", "path"}, [&](auto a) {
      runtime.spawn_blocking([&state, respond, a] {
        answer(respond, [&] { return count_files_command(state, {a[0], a[1]}); });
      });
    });
  } else if (name == "delete_for_good" && optional_argument(args, "files") != nullptr) {
    // A folder: what the person saw of it is the count of its files.
    with_args(std::array{"folder", "path"}, [&](auto a) {
      // This branch is tested before the general delete branch, so a delete_for_good with a
      // non-null "files" deletes a folder. Here the count is required.
      auto files = optional_count(name, args, "files");
      if (!files) return deliver(respond, files.failure());
      // The outer dereference cannot meet an empty optional: the branch condition guarantees that
      // "files" is present and non-null, and for that optional_count returns a value or a failure.
      runtime.spawn_blocking([&state, respond, a, files = **files] {
        answer(respond, [&] { return delete_folder_for_good_command(state, {a[0], a[1]}, files); });
      });
    });
  } else if (name == "delete_file" || name == "delete_for_good") {
    with_args(std::array{"folder", "path"}, [&](auto a) {
      auto seen = seen_as(name, args);
      if (!seen) return deliver(respond, seen.failure());
      // Both deletions share one task. delete_file goes through the trash port, while
      // delete_for_good does not take it.
      const bool for_good = name == "delete_for_good";
      runtime.spawn([&state, &trash = trash_, respond, a, seen = std::move(*seen), for_good] {
        answer(respond, [&] {
          return for_good ? delete_for_good_command(state, {a[0], a[1]}, seen)
                          : delete_file_command(state, {a[0], a[1]}, seen, trash);
        });
      });
    });
  } else if (name == "delete_folder") {
    with_args(std::array{"folder", "path"}, [&](auto a) {
      auto files = optional_count(name, args, "files");
      if (!files) return deliver(respond, files.failure());
      // For delete_folder the count stays optional (*files, possibly empty) and is handed on as it
      // came.
      runtime.spawn_blocking([&state, &trash = trash_, respond, a, files = *files] {
        answer(respond, [&] { return delete_folder_command(state, {a[0], a[1]}, files, trash); });
      });
    });
  } else if (name == "restore_deleted") {
    with_args(std::array{"folder", "path", "trash"}, [&](auto a) {
      runtime.spawn([&state, &trash = trash_, respond, a] {
        answer(respond, [&] { return restore_deleted_command(state, {a[0], a[1]}, a[2], trash); });
      });
    });
  } else if (name == "keep_draft") {
    // Only the user's own data folder is written; folder and path just say where the draft came from.
    with_args(std::array{"folder", "path", "content"}, [&](auto a) {
      runtime.spawn([respond, a] {
        answer(respond, [&]() -> CommandReply {
          // The draft store is opened on each call, and a failure to open it is the reply.
          auto drafts = FERNLEAF_TRY_VALUE(kept_drafts());
          return ordered(FERNLEAF_TRY_VALUE(drafts.keep(a[0], a[1], a[2])));
        });
      });
    });
  } else if (name == "recovered_drafts") {
    // No argument is read; any args are ignored.
    runtime.spawn_blocking([respond] {
      answer(respond, [&]() -> CommandReply {
        auto drafts = FERNLEAF_TRY_VALUE(kept_drafts());
        ordered all = ordered::array();
        const auto listed = FERNLEAF_TRY_VALUE(drafts.list());
        // Drafts keep the order list() gives, and an empty list answers [].
        for (const auto& draft : listed) all.push_back(to_json(draft));
        return all;
      });
    });
  } else if (name == "forget_recovered") {
    with_args(std::array{"id"}, [&](auto a) {
      runtime.spawn([respond, a] {
        answer(respond, [&]() -> CommandReply {
          auto drafts = FERNLEAF_TRY_VALUE(kept_drafts());
          FERNLEAF_TRY(drafts.forget(a[0]));
          // Success answers null.
          return ordered(nullptr);
        });
      });
    });
  } else if (name == "open_in_browser") {
    // The page asks only on the person's choice; the address is checked here
    // all the same, so that no page hands the desktop a file or a script.
    with_args(std::array{"url"}, [&](auto a) {
      // A refused address is answered at once and never reaches the desktop.
      if (auto checked = check_browser_address(a[0]); !checked) return deliver(respond, checked.failure());
      // The call is made on the calling thread, and its outcome arrives later through the
      // callback, which delivers null or the failure.
      app.open_in_browser(a[0], [respond](Result<void> opened) {
        deliver(respond, opened ? CommandReply(ordered(nullptr)) : CommandReply(opened.failure()));
      });
    });
  } else {
    // Nothing is delivered for an unknown name; the caller answers it through command_not_found.
    return false;
  }
  return true;
}

}  // namespace fernleaf
