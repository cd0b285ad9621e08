// The page's task extraction in JavaScriptCore, the script engine WebKitGTK
// ships: a context with no window, no page and no main loop, which evaluates
// the extraction script built from the page's sources and embedded in the
// program beside the interface.

#include <jsc/jsc.h>

#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "cli/task_extraction.hpp"
#include "shell/assets/embedded_assets.hpp"
#include "support/json_text.hpp"

namespace fernleaf {

// The table generated at build time from the extraction script.
std::span<const EmbeddedAsset> task_script_assets();

namespace {

template <typename T>
struct GObjectUnref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, GObjectUnref<T>>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};

constexpr const char* kScriptPath = "/tasks.js";

// The pending exception of `context` as a message, cleared.
std::string exception_text(JSCContext* context) {
  JSCException* exception = jsc_context_get_exception(context);
  if (exception == nullptr) return "the task script failed without saying why";
  char* report = jsc_exception_to_string(exception);
  std::string text = report != nullptr ? report : "the task script failed";
  g_free(report);
  jsc_context_clear_exception(context);
  return text;
}

class PageTaskExtraction final : public TaskExtraction {
 public:
  PageTaskExtraction(Owned<JSCContext> context, Owned<JSCValue> extract)
      : context_(std::move(context)), extract_(std::move(extract)) {}

  Result<nlohmann::ordered_json> extract(const std::vector<files::Note>& notes) override {
    // Handed over as JSON text: one string crosses into the engine, and
    // contents with any character (NUL included) arrive unchanged. A read
    // note and a listed path are valid UTF-8 already.
    std::string batch = "[";
    for (size_t i = 0; i < notes.size(); ++i) {
      if (i != 0) batch.push_back(',');
      batch += "{\"path\":";
      append_valid_json_string(batch, notes[i].path);
      batch += ",\"content\":";
      append_valid_json_string(batch, notes[i].content);
      batch += ",\"revision\":";
      append_json_string(batch, notes[i].revision);
      batch.push_back('}');
    }
    batch.push_back(']');

    std::unique_ptr<GBytes, GBytesUnref> input(g_bytes_new_static(batch.data(), batch.size()));
    Owned<JSCValue> argument(jsc_value_new_string_from_bytes(context_.get(), input.get()));
    JSCValue* arguments[] = {argument.get()};
    Owned<JSCValue> answer(jsc_value_function_callv(extract_.get(), 1, arguments));
    if (jsc_context_get_exception(context_.get()) != nullptr || !answer || !jsc_value_is_string(answer.get())) {
      return fail("Could not extract tasks: " + exception_text(context_.get()));
    }
    std::unique_ptr<GBytes, GBytesUnref> output(jsc_value_to_string_as_bytes(answer.get()));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(output.get(), &size));
    auto tasks = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (tasks.is_discarded() || !tasks.is_array() || tasks.size() != notes.size()) {
      return fail("Could not extract tasks: the task script answered something else than one list per note.");
    }
    return tasks;
  }

 private:
  Owned<JSCContext> context_;
  Owned<JSCValue> extract_;
};

// The engine's last tier, which compiles the hottest functions once more
// with every optimisation, pays off in pages that run for minutes. A folder's
// tasks take a second or two, in which its compiler threads burned a third of
// the program's processor time and won back less: the engine stops a tier
// below. Set before the first context, once for the process.
void tune_engine_for_short_runs() {
  static std::once_flag once;
  std::call_once(once, [] { jsc_options_set_boolean(JSC_OPTIONS_USE_FTL, FALSE); });
}

}  // namespace

Result<std::unique_ptr<TaskExtraction>> start_task_extraction() {
  tune_engine_for_short_runs();
  const EmbeddedAsset* asset = find_asset(task_script_assets(), kScriptPath);
  if (asset == nullptr || asset->path != kScriptPath) return fail("This Fernleaf was built without its task script.");
  auto script = decompress_asset(*asset);
  if (!script) return script.failure();

  Owned<JSCContext> context(jsc_context_new());
  Owned<JSCValue> evaluated(jsc_context_evaluate(context.get(), script->data(), static_cast<gssize>(script->size())));
  if (jsc_context_get_exception(context.get()) != nullptr) {
    return fail("Could not start the task script: " + exception_text(context.get()));
  }
  Owned<JSCValue> module(jsc_context_get_value(context.get(), "FernleafTasks"));
  Owned<JSCValue> extract(module && jsc_value_is_object(module.get())
                              ? jsc_value_object_get_property(module.get(), "extractFromNotes")
                              : nullptr);
  if (!extract || !jsc_value_is_function(extract.get())) {
    return fail("Could not start the task script: it defines no extractFromNotes.");
  }
  return std::unique_ptr<TaskExtraction>(new PageTaskExtraction(std::move(context), std::move(extract)));
}

}  // namespace fernleaf
