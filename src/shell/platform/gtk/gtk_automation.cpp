// WebDriver automation, started the way WebKitWebDriver starts a WebKitGTK browser: it runs the
// program with WEBKIT_INSPECTOR_SERVER set, WebKit opens its remote inspector there, and the
// driver asks it for an automation session. The session drives the first web view made (the
// main window's), so the page under test has the real bridge, window and events.
//
// WebKit opens the remote inspector for any program started with that variable, and every web
// view is inspectable through it, developer extras or not; where the options do not allow it,
// the variables are cleared before WebKit reads them.

#include <cstdio>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

constexpr const char* kInspectorVariables[] = {"WEBKIT_INSPECTOR_SERVER",
                                               "WEBKIT_INSPECTOR_HTTP_SERVER"};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer self) {
    WebKitWebView* view = nullptr;
    call_guarded("create-web-view",
                 [&] { view = static_cast<GtkBackend*>(self)->hand_automated_view(); });
    return view;
}

void on_session_will_close(WebKitAutomationSession*, gpointer self) {
    // The program was started for this session and has nothing left to do without it. This
    // also ends a program whose driver went away without closing its window.
    call_guarded("automation session end",
                 [&] { static_cast<GtkBackend*>(self)->end_automation_session(); });
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    call_guarded("automation-started",
                 [&] { static_cast<GtkBackend*>(self)->begin_automation_session(session); });
}

void on_automated_view_close(WebKitWebView*, gpointer data) {
    // The session closes its browsing context (Close Window, Delete Session): the window goes
    // with it, whatever the page says about closing, and the last window ends the program.
    auto* webview = static_cast<WebViewRecord*>(data);
    const WindowId window = webview->window;
    webview->backend->defer([window](GtkBackend& backend) { backend.destroy_window(window); });
}

}  // namespace

void close_remote_inspector() {
    for (const char* name : kInspectorVariables) g_unsetenv(name);
}

bool GtkBackend::claims_automation_view() const {
    return options_.automation.has_value() && !automation_view_made_;
}

void GtkBackend::allow_automation(ContextRecord& context) {
    webkit_web_context_set_automation_allowed(context.context.get(), TRUE);
    g_signal_connect(context.context.get(), "automation-started", G_CALLBACK(on_automation_started),
                     this);
}

void GtkBackend::watch_automated_view(WebViewRecord& webview) {
    automation_view_made_ = true;
    webview.automated = true;
    g_signal_connect(webview.view.get(), "close", G_CALLBACK(on_automated_view_close), &webview);
}

WebKitWebView* GtkBackend::hand_automated_view() {
    // The session's first browsing context is the main window's web view. There is no other
    // to give (New Window fails): the shell opens no window for a page either.
    if (automation_view_handed_) return nullptr;
    for (auto& [id, record] : webviews_) {
        if (!record->automated) continue;
        automation_view_handed_ = true;
        return record->view.get();
    }
    return nullptr;
}

void GtkBackend::begin_automation_session(WebKitAutomationSession* session) {
    if (automation_session_) g_signal_handlers_disconnect_by_data(automation_session_.get(), this);
    automation_session_ = GObjectPtr<WebKitAutomationSession>::retain(session);
    automation_view_handed_ = false;
    const AutomationIdentity& identity = *options_.automation;
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, identity.name.c_str());
    webkit_application_info_set_version(info, identity.major, identity.minor, identity.micro);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), this);
    g_signal_connect(session, "will-close", G_CALLBACK(on_session_will_close), this);
    std::fprintf(stderr, "shell: WebDriver session %s started\n",
                 webkit_automation_session_get_id(session));
}

void GtkBackend::end_automation_session() {
    if (automation_session_) {
        g_signal_handlers_disconnect_by_data(automation_session_.get(), this);
        automation_session_.reset();
    }
    std::fputs("shell: WebDriver session ended\n", stderr);
    request_exit_impl(0);
}

}  // namespace shell::platform::gtk
