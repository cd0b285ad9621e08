#include "shell/gtk/gtk_shell.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "host/command_request.hpp"
#include "shell/gtk/asset_scheme.hpp"
#include "shell/gtk/callback_guard.hpp"
#include "shell/gtk/context_menu.hpp"
#include "shell/gtk/folder_chooser.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/gtk/page_api_script.hpp"
#include "shell/gtk/spell_checking.hpp"
#include "support/utf8.hpp"

namespace fernleaf::gtk {
namespace {

std::string reply_text(CommandReply&& reply) {
  if (reply.ok()) return std::move(reply).value().wrapped("{\"ok\":", "}");
  nlohmann::ordered_json wire;
  wire["error"] = reply.error();
  wire["code"] = std::string(error_code_name(reply.failure().code()));
  return wire.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Page events from the watcher wait behind input, drawing, command answers
// and quit requests: however busy the folder, the window answers and can close.
constexpr int kPageEventPriority = G_PRIORITY_DEFAULT_IDLE;
// Quit signals come before everything else waiting on the main loop.
constexpr int kQuitSignalPriority = G_PRIORITY_HIGH;

// The longest piece of a reply made into one script string (see return_text).
constexpr size_t kReplyPieceBytes = 64 * 1024;

std::string deliver_call(const std::string& kind, const std::string& event, const std::string& payload_json) {
  return "window.__FERNLEAF_DELIVER__ && window.__FERNLEAF_DELIVER__(" + nlohmann::json(kind).dump() + "," +
         nlohmann::json(event).dump() + "," + payload_json + ");";
}

class GtkShell final : public WindowShell {
 public:
  GtkShell(ShellConfig config, std::span<const EmbeddedAsset> assets)
      : config_(std::move(config)), scheme_{assets, config_.content_security_policy} {}

  ~GtkShell() override {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    if (context_ != nullptr) g_object_unref(context_);
  }

  Result<void> build() {
    GError* error = nullptr;
    if (!gtk_init_with_args(nullptr, nullptr, nullptr, nullptr, nullptr, &error)) {
      std::string message = error != nullptr ? error->message : "cannot open the display";
      if (error != nullptr) g_error_free(error);
      return fail(message);
    }
    g_set_prgname(config_.identifier.c_str());
    g_set_application_name(config_.product_name.c_str());

    const std::string data_dir = std::string(g_get_user_data_dir()) + "/" + config_.identifier;
    const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + config_.identifier;
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
    context_ = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
    g_object_unref(data);
    // One local document: keep no page or resource cache around.
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_asset_scheme(context_, &scheme_);
    enable_spell_checking(context_);

    if (config_.automation) {
      webkit_web_context_set_automation_allowed(context_, TRUE);
      g_signal_connect(context_, "automation-started", G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
        guarded("starting automation", [=] { static_cast<GtkShell*>(self)->on_automation_started(session); });
      }), this);
    }
    return {};
  }

  void set_command_handler(CommandHandler handler) override { commands_ = std::move(handler); }

  bool has_window(std::string_view label) const override {
    return window_ != nullptr && label == config_.window.label;
  }

  bool emit(const std::string& event, const nlohmann::ordered_json& payload) override {
    std::string script = deliver_call(
        "event", event, payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    on_main_thread([this, script = std::move(script)] { evaluate(script); });
    return true;
  }

  void emit_then(const std::string& event, const nlohmann::ordered_json& payload,
                 std::function<void()> taken) override {
    std::string script = deliver_call(
        "event", event, payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    on_main_thread([this, script = std::move(script), taken = std::move(taken)]() mutable {
      evaluate_then(script, std::move(taken));
    }, kPageEventPriority);
  }

  Result<std::filesystem::path> app_config_dir() override {
    const char* base = g_get_user_config_dir();
    if (base == nullptr || *base == '\0') return fail("Could not determine the configuration folder.");
    return std::filesystem::path(base) / config_.identifier;
  }

  Result<std::optional<std::filesystem::path>> pick_folder(const std::string& title) override {
    return chooser_.pick(&window_as_parent_, title);
  }

  void open_in_browser(const std::string& address, std::function<void(Result<void>)> done) override {
    on_main_thread([address, done = std::move(done)]() mutable {
      // GIO goes through the desktop's portal when we run sandboxed.
      GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(gdk_display_get_default());
      g_app_info_launch_default_for_uri_async(
          address.c_str(), G_APP_LAUNCH_CONTEXT(launch), nullptr,
          +[](GObject*, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(Result<void>)>> done(
                static_cast<std::function<void(Result<void>)>*>(data));
            GError* error = nullptr;
            if (g_app_info_launch_default_for_uri_finish(result, &error)) {
              guarded("a browser started", [&] { (*done)(Result<void>{}); });
              return;
            }
            // GIO's word for "no program handles this scheme".
            const bool none = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED);
            std::string message = none ? "No browser is set up on this computer to open the address."
                                       : "Could not open the browser: " + std::string(error->message);
            g_error_free(error);
            if (message.back() != '.') message += '.';
            const Failure failure = fail(none ? ErrorCode::NotFound : ErrorCode::Io, message);
            guarded("a browser that did not start", [&] { (*done)(failure); });
          },
          new std::function<void(Result<void>)>(std::move(done)));
      g_object_unref(launch);
    });
  }

  int run(ExitHandler on_exit) override {
    on_exit_ = std::move(on_exit);
    create_window();
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      g_unix_signal_add_full(kQuitSignalPriority, signal_number, +[](gpointer self) -> gboolean {
        guarded("a quit signal", [self] { static_cast<GtkShell*>(self)->raise_exit_request(); });
        return G_SOURCE_CONTINUE;
      }, this, nullptr);
    }
    gtk_main();
    chooser_.cancel_all();
    return 0;
  }

  void present(const std::string& startup_id) override {
    if (window_ == nullptr) return;
    // The id carries the time of the request, which lets the window manager
    // raise us rather than only flag the window.
    if (!startup_id.empty()) gtk_window_set_startup_id(GTK_WINDOW(window_), startup_id.c_str());
    gtk_window_present(GTK_WINDOW(window_));
  }

 private:
  void create_window() {
    const auto& definition = config_.window;
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    window_as_parent_ = GTK_WINDOW(window_);
    gtk_window_set_title(GTK_WINDOW(window_), definition.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), definition.width, definition.height);
    GdkGeometry limits{};
    limits.min_width = definition.min_width;
    limits.min_height = definition.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &limits, GDK_HINT_MIN_SIZE);

    const GdkRGBA background{definition.background.red / 255.0, definition.background.green / 255.0,
                             definition.background.blue / 255.0, definition.background.alpha / 255.0};
    GtkCssProvider* css = gtk_css_provider_new();
    char* rule = g_strdup_printf("window { background-color: rgba(%d,%d,%d,%f); }", definition.background.red,
                                 definition.background.green, definition.background.blue, background.alpha);
    gtk_css_provider_load_from_data(css, rule, -1, nullptr);
    g_free(rule);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserScript* script = webkit_user_script_new(kPageApiScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    g_signal_connect(content, (std::string("script-message-with-reply-received::") + kMessageHandler).c_str(),
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self) -> gboolean {
                       guarded("a message from the page",
                               [=] { static_cast<GtkShell*>(self)->on_message(message, reply); });
                       return TRUE;
                     }),
                     this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, nullptr);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    // A page of text needs no GPU compositing; without it the web process
    // takes far less memory, and flaky graphics drivers cannot break the window.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
#ifdef NDEBUG
    webkit_settings_set_enable_developer_extras(settings, FALSE);
#else
    webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content,
                                         "settings", settings, "is-controlled-by-automation",
                                         config_.automation ? TRUE : FALSE, nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view_), &background);
    trim_context_menus(view_);

    g_signal_connect(view_, "decide-policy", G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                                           WebKitPolicyDecisionType type, gpointer) -> gboolean {
      gboolean decided = FALSE;
      guarded("a navigation decision", [&] { decided = decide_policy(decision, type); });
      return decided;
    }), nullptr);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
      static_cast<GtkShell*>(self)->page_alive_ = false;
      // A crashed page comes back rather than leaving an empty window; the
      // notes on disk are unaffected.
      if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) webkit_web_view_reload(view);
    }), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
      if (event == WEBKIT_LOAD_COMMITTED) static_cast<GtkShell*>(self)->page_alive_ = true;
    }), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
      gboolean kept = FALSE;
      guarded("the close button", [&] { kept = static_cast<GtkShell*>(self)->on_close_button(); });
      return kept;
    }), this);
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
      guarded("closing the window", [self] { static_cast<GtkShell*>(self)->on_window_destroyed(); });
    }), this);

    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    webkit_web_view_load_uri(view_, (std::string(kAppOrigin) + "/index.html").c_str());
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
  }

  // The page may load only our own assets: no other origin, no new windows.
  static gboolean decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      const std::string own = std::string(kAppOrigin) + "/";
      if (uri == nullptr || std::string(uri).rfind(own, 0) != 0) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    return FALSE;
  }

  void on_message(JSCValue* message, WebKitScriptMessageReply* reply) {
    const Responder respond = responder_for(jsc_value_get_context(message), reply);
    try {
      handle_message(message, respond);
    } catch (...) {
      // Whatever happens, the page's promise settles and the process lives.
      guarded("answering a message from the page",
              [&] { respond(fail(ErrorCode::InvalidRequest, "Fernleaf could not handle a message from the page.")); });
    }
  }

  // The page's request is JSON text: the injected script has already refused
  // what JSON cannot carry, so no value is converted on this side.
  void handle_message(JSCValue* message, const Responder& respond) {
    if (!jsc_value_is_string(message)) {
      respond(fail(ErrorCode::InvalidRequest, "The page sent a message that is not JSON text."));
      return;
    }
    char* raw = jsc_value_to_string(message);
    const std::string text = raw != nullptr ? raw : "";
    g_free(raw);
    auto request = decode_page_request(text);
    if (!request) {
      respond(request.failure());
      return;
    }
    if (std::holds_alternative<DestroyWindowRequest>(*request)) {
      respond(nlohmann::ordered_json(nullptr));
      if (window_ != nullptr) gtk_widget_destroy(window_);
      return;
    }
    const auto& invoke = std::get<InvokeRequest>(*request);
    const bool handled = commands_ && commands_(invoke.command, invoke.args, respond);
    if (!handled) respond(fail(ErrorCode::UnknownCommand, "Command " + invoke.command + " not found"));
  }

  // Replies are built in the context the message came with: creating a
  // context of our own would cost start-up time for nothing. The reply's JSON
  // is written on the thread that finished the command, so a large note does
  // not hold up the main loop; on the main thread the answer goes at once.
  static Responder responder_for(JSCContext* context, WebKitScriptMessageReply* reply) {
    webkit_script_message_reply_ref(reply);
    g_object_ref(context);
    return answer_once([context, reply](CommandReply result) {
      std::string text;
      try {
        text = reply_text(std::move(result));
      } catch (const std::exception&) {
        text = reply_text(fail("Fernleaf could not send its answer to the page."));
      }
      on_main_thread([context, reply, text = std::move(text)] {
        return_text(context, reply, text);
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
      });
    });
  }

  // The answer goes to the page as its JSON text cut into pieces, which the
  // page joins. Made into one script string, a 20 MiB note cost the main loop
  // most of a second: the conversion works through buffers of twice the
  // text's size, fresh memory each time; a piece's buffers are reused.
  static void return_text(JSCContext* context, WebKitScriptMessageReply* reply, const std::string& text) {
    GPtrArray* pieces = g_ptr_array_new_with_free_func(g_object_unref);
    for (std::string_view rest = text; !rest.empty();) {
      const std::string_view piece = rest.substr(0, utf8_prefix_length(rest, kReplyPieceBytes));
      GBytes* bytes = g_bytes_new_static(piece.data(), piece.size());
      g_ptr_array_add(pieces, jsc_value_new_string_from_bytes(context, bytes));
      g_bytes_unref(bytes);
      rest.remove_prefix(piece.size());
    }
    JSCValue* value = jsc_value_new_array_from_garray(context, pieces);
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
    g_ptr_array_unref(pieces);
  }

  void evaluate(const std::string& script) {
    if (view_ == nullptr) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }

  // `taken` runs once the script has run in the page, its listeners with it,
  // or has failed to (no page, a page being replaced): either way the page
  // holds nothing of it any more.
  void evaluate_then(const std::string& script, std::function<void()> taken) {
    if (view_ == nullptr) {
      taken();
      return;
    }
    auto* owned = new std::function<void()>(std::move(taken));
    webkit_web_view_evaluate_javascript(
        view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        +[](GObject* view, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::function<void()>> taken(static_cast<std::function<void()>*>(data));
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
          if (value != nullptr) g_object_unref(value);
          if (error != nullptr) g_error_free(error);
          guarded("a page event taken", *taken);
        },
        owned);
  }

  // The close button asks the page, which may cancel it (to save first). A
  // page that cannot answer (its process ended) does not keep the window.
  gboolean on_close_button() {
    if (!page_alive_) return FALSE;
    evaluate(deliver_call("close-requested", "", "null"));
    return TRUE;
  }

  void on_window_destroyed() {
    window_ = nullptr;
    window_as_parent_ = nullptr;
    view_ = nullptr;
    // Destroying the last window is one more exit request.
    raise_exit_request();
  }

  void raise_exit_request() {
    ExitRequest request;
    if (on_exit_) on_exit_(request);
    if (!request.cancelled() && !quitting_) {
      quitting_ = true;
      gtk_main_quit();
    }
  }

  void on_automation_started(WebKitAutomationSession* session) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, config_.product_name.c_str());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
      return static_cast<GtkShell*>(self)->view_;
    }), this);
  }

  ShellConfig config_;
  AssetScheme scheme_;
  FolderChooser chooser_;
  CommandHandler commands_;
  ExitHandler on_exit_;
  WebKitWebContext* context_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkWindow* window_as_parent_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool page_alive_ = false;
  bool quitting_ = false;
};

}  // namespace
}  // namespace fernleaf::gtk

namespace fernleaf {

Result<std::unique_ptr<WindowShell>> build_gtk_shell(ShellConfig config,
                                                     std::span<const EmbeddedAsset> assets) {
  auto shell = std::make_unique<gtk::GtkShell>(std::move(config), assets);
  FERNLEAF_TRY(shell->build());
  return std::unique_ptr<WindowShell>(std::move(shell));
}

}  // namespace fernleaf
