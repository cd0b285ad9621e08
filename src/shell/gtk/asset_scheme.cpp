/*
 * Answers the web view's requests on the app scheme from the embedded asset table. serve_guarded
 * is the handler registered with the web context; it wraps serve so that an exception still
 * finishes the request with an error. serve checks the origin, picks the asset through
 * find_asset's fallbacks, unpacks it and replies with the content security policy, a nosniff
 * header and the asset's type. The AssetScheme passed at registration is read on every request and
 * is never freed here.
 */
#include "shell/gtk/asset_scheme.hpp"

#include <libsoup/soup.h>

#include "shell/gtk/callback_guard.hpp"

namespace fernleaf::gtk {
namespace {

// Every failure is reported as "not found", whatever its cause, with the message as the error
// text.
void fail_request(WebKitURISchemeRequest* request, const std::string& message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto* scheme = static_cast<const AssetScheme*>(data);
  // Only our own origin is served; fernleaf://elsewhere/ is not.
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  if (uri.rfind(std::string(kAppOrigin) + "/", 0) != 0) {
    fail_request(request, "Unknown origin");
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A missing or empty path is asked for as "/", which resolves to "/index.html" through
  // find_asset's last fallback.
  const EmbeddedAsset* asset = find_asset(scheme->assets, path != nullptr && *path ? path : "/");
  if (asset == nullptr) {
    fail_request(request, "The interface is not part of this build.");
    return;
  }
  auto body = decompress_asset(*asset);
  if (!body) {
    fail_request(request, body.error());
    return;
  }
  // The unpacked text moves to the heap so that the GBytes can hand it to the stream without a
  // copy; the free function deletes it when the last reference to the bytes is dropped.
  auto* text = new std::string(std::move(*body));
  GBytes* bytes = g_bytes_new_with_free_func(text->data(), text->size(),
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, text);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, std::string(asset->mime).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", scheme->content_security_policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Content-Type", std::string(asset->mime).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These drop only this function's own references, after the response has been handed to the
  // request.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Every request is finished, with the asset or an error, and nothing thrown
// while serving it leaves the callback.
void serve_guarded(WebKitURISchemeRequest* request, gpointer data) {
  try {
    serve(request, data);
  } catch (...) {
    guarded("serving an asset", [&] { fail_request(request, "The interface could not be served."); });
  }
}

}  // namespace

// The pointer is passed without a destroy notify, so nothing here frees it.
void register_asset_scheme(WebKitWebContext* context, const AssetScheme* scheme) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve_guarded, const_cast<AssetScheme*>(scheme),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marking the scheme secure and CORS-enabled lets the page loaded from it count as a secure
  // origin and make cross-origin requests to it.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace fernleaf::gtk
