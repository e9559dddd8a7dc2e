// URL schemes of the shell's own ("ipc", its own document scheme, ...): registration with
// WebKit, turning WebKit's requests into SchemeRequests, and the one-shot responders.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shell/platform/gtk/gtk_backend.hpp"
#include "shell/platform/gtk/gtk_body_reader.hpp"

namespace shell::platform::gtk {

namespace {

bool valid_scheme_name(const std::string& scheme) {
    if (scheme.empty() || !g_ascii_islower(scheme[0])) return false;
    for (char c : scheme)
        if (!g_ascii_islower(c) && !g_ascii_isdigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    // Schemes WebKit handles itself cannot be taken over.
    for (const char* builtin : {"http", "https", "file", "about", "data", "blob", "javascript",
                                "ws", "wss", "ftp", "resource"})
        if (scheme == builtin) return false;
    return true;
}

void collect_header(const char* name, const char* value, gpointer data) {
    try {
        static_cast<std::vector<Header>*>(data)->push_back({to_string(name), to_string(value)});
    } catch (...) {
        report_exception("reading request headers");
    }
}

// Everything but the body, which is read separately (see read_body).
SchemeRequest read_request_head(WebKitURISchemeRequest* request) {
    SchemeRequest incoming;
    incoming.headers.reserve(8);  // a bridge call brings six
    const gchar* method = webkit_uri_scheme_request_get_http_method(request);
    incoming.method = method ? method : "GET";
    incoming.uri = to_string(webkit_uri_scheme_request_get_uri(request));
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request))
        soup_message_headers_foreach(headers, collect_header, &incoming.headers);
    return incoming;
}

void finish_with_error(WebKitURISchemeRequest* request, const std::string& message) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

SchemeResponse plain_failure(int status, std::string_view message) {
    return SchemeResponse{status,
                          {{"Content-Type", "text/plain"}},
                          std::vector<std::uint8_t>(message.begin(), message.end())};
}

void free_body(gpointer body) {
    delete static_cast<std::vector<std::uint8_t>*>(body);
}

// On the main thread. A request whose page has gone away takes the answer as a no-op.
void finish(WebKitURISchemeRequest* request, SchemeResponse response) {
    auto* body = new std::vector<std::uint8_t>(std::move(response.body));
    gsize length = body->size();
    GBytes* bytes = g_bytes_new_with_free_func(body->data(), length, free_body, body);
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);

    auto answer = GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
    auto status = static_cast<guint>(response.status);
    webkit_uri_scheme_response_set_status(answer.get(), status, soup_status_get_phrase(status));
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    std::optional<std::string> content_type;
    for (const Header& header : response.headers) {
        soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
        if (g_ascii_strcasecmp(header.name.c_str(), "Content-Type") == 0)
            content_type = header.value;
    }
    // WebKit takes the document's type from here; the header alone would not set it, and
    // this call alone would not make the header readable by the page.
    if (content_type)
        webkit_uri_scheme_response_set_content_type(answer.get(), content_type->c_str());
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

// One request waiting for its answer. It keeps a reference to WebKit's request so that an
// answer can come later from any thread; the reference is dropped on the main thread when the
// answer is sent or when the last responder goes away unused.
class PendingRequest {
public:
    explicit PendingRequest(WebKitURISchemeRequest* request)
        : request_(static_cast<WebKitURISchemeRequest*>(g_object_ref(request))) {}
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;

    ~PendingRequest() {
        if (WebKitURISchemeRequest* request = request_.exchange(nullptr))
            post_to_main_loop([request] { g_object_unref(request); });
    }

    void answer(SchemeResponse response) {
        WebKitURISchemeRequest* request = request_.exchange(nullptr);
        if (!request) return;  // answered already: a responder is one-shot
        auto send = [request, response = std::move(response)]() mutable {
            call_guarded("answering a scheme request",
                         [&] { finish(request, std::move(response)); });
            g_object_unref(request);
        };
        // An answer given on the main thread (most calls) goes out at once, without another
        // turn of the loop.
        if (g_main_context_is_owner(nullptr)) {
            send();
        } else {
            post_to_main_loop(std::move(send));
        }
    }

private:
    std::atomic<WebKitURISchemeRequest*> request_;
};

// What a registration of a scheme with WebKit carries: the scheme's name is known here, so
// it is not asked of WebKit (and converted) per request.
struct SchemeRoute {
    GtkBackend* backend;
    std::string scheme;
};

void free_scheme_route(gpointer route) {
    delete static_cast<SchemeRoute*>(route);
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto* route = static_cast<const SchemeRoute*>(data);
    if (!call_guarded("scheme request",
                      [&] { route->backend->dispatch_scheme_request(request, route->scheme); }))
        finish_with_error(request, "the request could not be handled");
}

gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer) {
    webkit_download_cancel(download);
    return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    // The shell saves nothing: every download stops before it has a destination. The
    // destination handler refuses as well, in case one is asked for all the same.
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    webkit_download_cancel(download);
}

}  // namespace

GObjectPtr<WebKitWebsiteDataManager> GtkBackend::persistent_data_manager(
    const WebViewAttributes& attributes) const {
    GCharPtr data_directory, cache_directory;
    if (attributes.data_directory) {
        data_directory.reset(g_strdup(attributes.data_directory->c_str()));
        cache_directory.reset(
            g_build_filename(attributes.data_directory->c_str(), "cache", nullptr));
    } else if (attributes.data_store_identifier) {
        auto [data, cache] = data_store_folders(*attributes.data_store_identifier);
        data_directory.reset(g_strdup(data.c_str()));
        cache_directory.reset(g_strdup(cache.c_str()));
    } else {
        const char* id = options_.application_id.c_str();
        data_directory.reset(g_build_filename(g_get_user_data_dir(), id, "webview", nullptr));
        cache_directory.reset(g_build_filename(g_get_user_cache_dir(), id, "webview", nullptr));
    }
    auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(
        webkit_website_data_manager_new("base-data-directory", data_directory.get(),
                                        "base-cache-directory", cache_directory.get(), nullptr));
    if (!manager) return manager;
    // WebKit keeps cookies in memory only unless told where to store them; the other website
    // data already lives under the data folder.
    GCharPtr cookie_file(g_build_filename(data_directory.get(), "cookies.sqlite", nullptr));
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookie_file.get(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return manager;
}

Result<ContextRecord*> GtkBackend::context_for(const WebViewAttributes& attributes) {
    std::string folder = attributes.data_directory.value_or("");
    if (folder.empty() && attributes.data_store_identifier)
        folder = data_store_folders(*attributes.data_store_identifier).first;
    // Incognito views get a context of their own whose data manager is ephemeral: a
    // persistent one writes its salts, its HSTS list and its cookie file as soon as its
    // network process starts, even if no view of it ever keeps anything.
    if (attributes.incognito) folder = "\n(incognito)";
    std::string key = folder + '\n' + attributes.proxy_url.value_or("");
    if (auto found = contexts_.find(key); found != contexts_.end()) return &found->second;

    auto manager = attributes.incognito ? GObjectPtr<WebKitWebsiteDataManager>::adopt(
                                              webkit_website_data_manager_new_ephemeral())
                                        : persistent_data_manager(attributes);
    if (!manager) return fail("failed to create webview: no website data manager");
    if (attributes.proxy_url) {
        WebKitNetworkProxySettings* proxy =
            webkit_network_proxy_settings_new(attributes.proxy_url->c_str(), nullptr);
        webkit_website_data_manager_set_network_proxy_settings(
            manager.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
        webkit_network_proxy_settings_free(proxy);
    }
    auto made = new_web_context(manager.get(), web_content_tuning_);
    if (!made) return std::unexpected(made.error());
    GObjectPtr<WebKitWebContext> context = std::move(*made);
    // Page content runs in WebKit's bubblewrap sandbox: it sees the system's read-only files
    // and its own website data, not the user's files. Nothing else is added to it.
    webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
    g_signal_connect(context.get(), "download-started", G_CALLBACK(on_download_started), this);
    return &contexts_.emplace(key, ContextRecord{std::move(context), {}}).first->second;
}

Result<void> GtkBackend::register_scheme(ContextRecord& context, const std::string& scheme) {
    if (!valid_scheme_name(scheme))
        return fail("failed to create webview: cannot attach the URL scheme \"" + scheme + "\"");
    if (context.schemes.contains(scheme)) return {};
    // WebKit owns the route from here and frees it with the context.
    webkit_web_context_register_uri_scheme(context.context.get(), scheme.c_str(), on_scheme_request,
                                           std::make_unique<SchemeRoute>(this, scheme).release(),
                                           free_scheme_route);
    // Secure, so that https pages may call it; never "local", which blocks it from web pages.
    WebKitSecurityManager* security =
        webkit_web_context_get_security_manager(context.context.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    context.schemes.insert(scheme);
    return {};
}

void GtkBackend::dispatch_scheme_request(WebKitURISchemeRequest* request,
                                         const std::string& scheme) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    WebViewRecord* webview = view ? find_webview(view) : nullptr;
    const SchemeAttachment* attachment = webview ? attachment_of(*webview, scheme) : nullptr;
    if (!attachment) {
        // A web view of another window (or one going away) that never attached this scheme.
        finish_with_error(request, "no handler for the scheme \"" + scheme + "\"");
        return;
    }
    SchemeRequest incoming = read_request_head(request);
    // WebKitGTK names no frame or document with a scheme request. The web process reports a
    // request's start and its main frame's commits in the order they happened, as it does for
    // script messages, so the document committed now is the one that sent it; the generation
    // is taken here, before the body is read, since a commit may come in between.
    incoming.sender_document = webview->document.generation;
    // The head decides first, so that a request refused by its headers costs no body.
    if (attachment->screen_head) {
        HeadVerdict verdict = attachment->screen_head(incoming);
        if (auto* answer = std::get_if<SchemeResponse>(&verdict)) {
            finish(request, std::move(*answer));
            return;
        }
        if (std::holds_alternative<FailedLoad>(verdict)) {
            finish_with_error(request, "the request was refused");
            return;
        }
    }
    // NULL for requests without a body (GET).
    auto body = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
    if (!body) {
        handle_scheme_request(*attachment, request, std::move(incoming));
        return;
    }
    auto& reading = webview->bodies_reading[scheme];
    if (!reading) reading = std::make_shared<BodiesReading>();
    reading->limit = attachment->max_bodies_reading_bytes;
    // The body may still be arriving: the handler runs once it is complete, if the web view is
    // still there then.
    auto held = GObjectPtr<WebKitURISchemeRequest>::retain(request);
    std::weak_ptr<bool> alive = lifetime_;
    read_body(body.get(), attachment->max_body_bytes, reading,
              [this, alive, held, id = webview->id, scheme,
               incoming = std::move(incoming)](BodyResult result) mutable {
                  WebViewRecord* target = alive.lock() ? find_webview(id) : nullptr;
                  const SchemeAttachment* owner = target ? attachment_of(*target, scheme) : nullptr;
                  if (!owner) {
                      finish_with_error(held.get(), "the web view went away");
                      return;
                  }
                  if (!result) {
                      const BodyFailureKind kind = result.error().kind;
                      const int status = kind == BodyFailureKind::too_large          ? 413
                                         : kind == BodyFailureKind::too_much_at_once ? 503
                                                                                     : 500;
                      finish(held.get(), failure_response(*owner, status, result.error().message));
                      return;
                  }
                  incoming.body = std::move(*result);
                  handle_scheme_request(*owner, held.get(), std::move(incoming));
              });
}

const SchemeAttachment* GtkBackend::attachment_of(const WebViewRecord& webview,
                                                  const std::string& scheme) const {
    for (const SchemeAttachment& attachment : webview.schemes)
        if (attachment.scheme == scheme && attachment.handler) return &attachment;
    return nullptr;
}

void GtkBackend::handle_scheme_request(const SchemeAttachment& attachment,
                                       WebKitURISchemeRequest* request, SchemeRequest incoming) {
    auto pending = std::make_shared<PendingRequest>(request);
    SchemeResponder responder = [pending](SchemeResponse response) {
        pending->answer(std::move(response));
    };
    // Copies keep them alive even if the handler destroys its own web view.
    SchemeHandler call = attachment.handler;
    SchemeFailureAnswer failure = attachment.failure_answer;
    try {
        call(std::move(incoming), responder);
    } catch (...) {
        report_exception("scheme handler");
        responder(failure ? failure(500, "internal error") : plain_failure(500, "internal error"));
    }
}

SchemeResponse GtkBackend::failure_response(const SchemeAttachment& attachment, int status,
                                            std::string_view message) {
    return attachment.failure_answer ? attachment.failure_answer(status, message)
                                     : plain_failure(status, message);
}

}  // namespace shell::platform::gtk
