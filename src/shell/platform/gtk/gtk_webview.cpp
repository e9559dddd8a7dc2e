// Web views: creation with their scripts, schemes and settings, and WebKit's decisions
// (navigation, new windows, file choosers, permissions). Load failures are left to WebKit.

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

// The message handler name that page scripts post to.
constexpr const char* message_handler = "ipc";

GtkWindow* window_of(WebKitWebView* view) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    return gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

// The length of the string `value` in UTF-16 code units, read in its own script context so
// that the string is not copied out: a function made once per web view (and context) does it.
std::optional<double> string_length(WebViewRecord& webview, JSCValue* value) {
    JSCContext* context = jsc_value_get_context(value);
    if (!webview.string_length || jsc_value_get_context(webview.string_length.get()) != context) {
        webview.string_length = GObjectPtr<JSCValue>::adopt(
            jsc_context_evaluate(context, "(function (text) { return text.length })", -1));
        if (!webview.string_length || !jsc_value_is_function(webview.string_length.get())) {
            webview.string_length.reset();
            return std::nullopt;
        }
    }
    auto length = GObjectPtr<JSCValue>::adopt(jsc_value_function_call(
        webview.string_length.get(), JSC_TYPE_VALUE, value, G_TYPE_NONE));
    if (!length || !jsc_value_is_number(length.get())) return std::nullopt;
    return jsc_value_to_double(length.get());
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    // Only texts are messages; anything else a page posts is dropped.
    if (!value || !jsc_value_is_string(value) || !webview->script_message) return;
    // Messages and commits come from the web process in the order they happened, so the
    // document committed when a message arrives is the one that posted it.
    //
    // WebKit has already copied the page's text into this process; an overlong one is dropped
    // before it is converted (which would copy it once more) or decoded. A text of L code
    // units takes at least L bytes as UTF-8, and at most three times as many.
    const std::size_t limit = webview->max_script_message_bytes;
    const auto dropped = [&](std::size_t length) {
        if (webview->script_message_dropped)
            call_guarded("script_message_dropped",
                         [&] { webview->script_message_dropped(length, webview->document); });
    };
    const std::optional<double> units = string_length(*webview, value);
    if (!units || *units > static_cast<double>(limit)) {
        dropped(units ? static_cast<std::size_t>(*units) : 0);
        return;
    }
    GCharPtr text(jsc_value_to_string(value));
    if (!text) return;
    const std::size_t size = std::strlen(text.get());
    if (size > limit) {
        dropped(size);
        return;
    }
    call_guarded("script_message", [&] {
        webview->script_message(std::string(text.get(), size), webview->document);
    });
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    switch (event) {
        case WEBKIT_LOAD_STARTED:
            webview->load_pending = true;
            break;
        case WEBKIT_LOAD_COMMITTED:
            webview->load_pending = false;
            webview->document.address = to_string(webkit_web_view_get_uri(view));
            ++webview->document.generation;
            break;
        case WEBKIT_LOAD_FINISHED:  // also ends a load that failed before committing
            webview->load_pending = false;
            break;
        case WEBKIT_LOAD_REDIRECTED:
            break;
    }
}

void on_uri_changed(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    // Outside a load, a new address is a same-document navigation of the committed document.
    if (!webview->load_pending && webview->document.generation != 0)
        webview->document.address = to_string(webkit_web_view_get_uri(view));
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(
                    WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            std::string address =
                to_string(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
            bool allow = true;
            if (webview->decide_navigation && !call_guarded("decide_navigation", [&] {
                    allow = webview->decide_navigation(address);
                }))
                allow = false;
            if (allow)
                webkit_policy_decision_use(decision);
            else
                webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
            webkit_policy_decision_ignore(decision);  // no new windows
            return TRUE;
        default:
            // Responses: WebKit shows what it can and ignores the rest; whatever it would
            // download is cancelled where downloads start.
            return FALSE;
    }
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;  // window.open gets no window
}

gboolean on_run_file_chooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer) {
    run_file_chooser(window_of(view), request);
    return TRUE;
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer data) {
    // Everything but capture devices is left to WebKit, which denies it.
    if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;
    auto* webview = static_cast<WebViewRecord*>(data);
    ask_capture_permission(window_of(view), WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request),
                           origin_of(to_string(webkit_web_view_get_uri(view))),
                           webview->backend->options().application_name);
    return TRUE;
}

}  // namespace

std::string origin_of(const std::string& address) {
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return address;
    std::string origin = address;
    if (const gchar* host = g_uri_get_host(uri); host && *host) {
        std::string host_text = host;
        if (host_text.find(':') != std::string::npos) host_text = "[" + host_text + "]";
        origin = to_string(g_uri_get_scheme(uri)) + "://" + host_text;
        if (int port = g_uri_get_port(uri); port > 0) origin += ":" + std::to_string(port);
    }
    g_uri_unref(uri);
    return origin;
}

Result<WebViewId> GtkBackend::create_webview_impl(WindowId window_id,
                                                  WebViewAttributes attributes) {
    WindowRecord* window = find_window(window_id);
    if (!window) return fail("failed to create webview: the window does not exist");

    // A WebDriver session drives the first web view. Like a browser's profile for a session,
    // its website data lives in memory and goes with the run, so a test never meets what the
    // developer's own runs keep, nor leaves anything there.
    const bool automated = claims_automation_view();
    if (automated) attributes.incognito = true;
    auto context = context_for(attributes);
    if (!context) return std::unexpected(context.error());
    if (automated) allow_automation(**context);
    // Registered before the view exists, so that its first page already has them.
    for (const SchemeAttachment& attachment : attributes.schemes)
        if (auto registered = register_scheme(**context, attachment.scheme); !registered)
            return std::unexpected(registered.error());

    auto content_manager =
        GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    for (const UserScript& script : attributes.scripts) {
        const WebKitUserContentInjectedFrames frames = script.main_frame_only
                                                           ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                                           : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
        // WebKit keeps the order within a world, but not between worlds.
        WebKitUserScript* user_script =
            script.world.empty()
                ? webkit_user_script_new(script.source.c_str(), frames,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                         nullptr)
                : webkit_user_script_new_for_world(script.source.c_str(), frames,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                   script.world.c_str(), nullptr, nullptr);
        webkit_user_content_manager_add_script(content_manager.get(), user_script);
        webkit_user_script_unref(user_script);
    }

    auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
    webkit_settings_set_enable_developer_extras(settings.get(), attributes.devtools);
    webkit_settings_set_enable_javascript(settings.get(), !attributes.javascript_disabled);
    if (attributes.user_agent)
        webkit_settings_set_user_agent(settings.get(), attributes.user_agent->c_str());
    if (options_.mock_capture_devices)
        webkit_settings_set_enable_mock_capture_devices(settings.get(), TRUE);
    apply_web_content_tuning(settings.get(), web_content_tuning());

    // Incognito views share the context but write no website data ("is-ephemeral").
    GtkWidget* widget = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", (*context)->context.get(),
                     "user-content-manager", content_manager.get(), "settings", settings.get(),
                     "is-ephemeral", static_cast<gboolean>(attributes.incognito),
                     "is-controlled-by-automation", static_cast<gboolean>(automated), nullptr));
    if (!widget) return fail("failed to create webview");

    auto owned = std::make_unique<WebViewRecord>();
    WebViewRecord& webview = *owned;
    webview.backend = this;
    webview.id = next_webview_id_++;
    webview.window = window_id;
    webview.view = GObjectPtr<WebKitWebView>::adopt(WEBKIT_WEB_VIEW(g_object_ref_sink(widget)));
    webview.content_manager = std::move(content_manager);
    webview.schemes = std::move(attributes.schemes);
    webview.script_message = std::move(attributes.script_message);
    webview.max_script_message_bytes = attributes.max_script_message_bytes;
    webview.script_message_dropped = std::move(attributes.script_message_dropped);
    webview.decide_navigation = std::move(attributes.decide_navigation);
    webview.file_drag = std::move(attributes.file_drag);
    webview.data_store = attributes.data_store_identifier;
    webview.first_address = attributes.url;
    if (attributes.bounds) {
        webview.position = attributes.bounds->position;
        webview.size = attributes.bounds->size;
    }
    WebKitWebView* view = webview.view.get();

    if (attributes.background_color) {
        const Rgba& color = *attributes.background_color;
        GdkRGBA background{color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                           color.alpha / 255.0};
        webkit_web_view_set_background_color(view, &background);
    } else if (gtk_widget_get_app_paintable(GTK_WIDGET(window->window.get()))) {
        // A transparent window shows through where the page paints nothing.
        GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
    }

    WebViewRecord* data = &webview;
    g_signal_connect(webview.content_manager.get(), "script-message-received::ipc",
                     G_CALLBACK(on_script_message), data);
    // A handler of a world of its own is out of reach of every frame's page code; only that
    // world's scripts, which the page cannot add to, can post to it.
    if (attributes.message_handler_world.empty())
        webkit_user_content_manager_register_script_message_handler(
            webview.content_manager.get(), message_handler);
    else
        webkit_user_content_manager_register_script_message_handler_in_world(
            webview.content_manager.get(), message_handler,
            attributes.message_handler_world.c_str());
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), data);
    g_signal_connect(view, "notify::uri", G_CALLBACK(on_uri_changed), data);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), data);
    g_signal_connect(view, "create", G_CALLBACK(on_create), data);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), data);
    g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), data);
    watch_content_process(webview);
    if (attributes.drag_drop_enabled) intercept_file_drops(webview);
    if (automated) watch_automated_view(webview);

    webviews_.emplace(webview.id, std::move(owned));
    gtk_overlay_add_overlay(GTK_OVERLAY(window->stage), widget);
    apply_webview_bounds(webview);
    gtk_widget_show(widget);
    focus_new_webview(webview, attributes.focus);
    webkit_web_view_load_uri(view, attributes.url.c_str());
    return webview.id;
}

void GtkBackend::detach_webview(WebViewRecord& webview) {
    stop_intercepting_file_drops(webview);
    g_signal_handlers_disconnect_by_data(webview.view.get(), &webview);
    g_signal_handlers_disconnect_by_data(webview.content_manager.get(), &webview);
}

void GtkBackend::evaluate_script_impl(WebViewId id, std::string script) {
    WebViewRecord* webview = find_webview(id);
    if (!webview) return;
    // Fire and forget: results and script errors are not wanted.
    webkit_web_view_evaluate_javascript(webview->view.get(), script.c_str(),
                                        static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void GtkBackend::evaluate_script_in_document_impl(WebViewId id, DocumentGeneration document,
                                                  std::string script) {
    WebViewRecord* webview = find_webview(id);
    if (!webview || webview->document.generation != document) return;
    evaluate_script_impl(id, std::move(script));
}

PageDocument GtkBackend::webview_document_impl(WebViewId id) {
    WebViewRecord* webview = find_webview(id);
    return webview ? webview->document : PageDocument{};
}

}  // namespace shell::platform::gtk
