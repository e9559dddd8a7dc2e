// When a web view's content process dies (a crash, WebKit's memory limit, or killed from
// outside), WebKit leaves the view blank. The view loads the document it showed again, at the
// address it had then, so the user keeps their place; if the process dies again soon after,
// the page is likely what kills it, so instead of looping the user gets a message with a way
// to try again.

#include <cstdio>
#include <memory>
#include <string>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

// A second end within this time asks the user instead of reloading.
constexpr gint64 kRecoveryQuietMicroseconds = 60 * G_USEC_PER_SEC;

const char* reason_text(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return "it crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "it used too much memory";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "it was stopped";
    }
    return "it ended";
}

// What the message's answer needs; the web view is looked up again, as it may have gone.
struct RetryAnswer {
    GtkBackend* backend = nullptr;
    std::weak_ptr<bool> backend_alive;
    WebViewId webview = 0;
};

void on_retry_answer(GtkDialog* dialog, gint response, gpointer data) {
    auto* answer = static_cast<RetryAnswer*>(data);
    call_guarded("content process message", [&] {
        if (response != GTK_RESPONSE_ACCEPT || answer->backend_alive.expired()) return;
        if (WebViewRecord* webview = answer->backend->find_webview(answer->webview))
            answer->backend->reload_after_crash(*webview);
    });
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void free_retry_answer(gpointer data, GClosure*) {
    delete static_cast<RetryAnswer*>(data);
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                               gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    call_guarded("web-process-terminated", [&] {
        // Only the shell stops a process on purpose, and then it wants it stopped.
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
        webview->backend->on_content_process_ended(*webview, reason_text(reason));
    });
}

}  // namespace

void GtkBackend::watch_content_process(WebViewRecord& webview) {
    g_signal_connect(webview.view.get(), "web-process-terminated",
                     G_CALLBACK(on_web_process_terminated), &webview);
}

void GtkBackend::on_content_process_ended(WebViewRecord& webview, const char* why) {
    // Taken now: WebKit may clear the view's address after the process is gone. The committed
    // document counts with its same-document navigations; before any commit, the address the
    // view was made with.
    webview.recovery_address = webview.document.generation != 0 && !webview.document.address.empty()
                                   ? webview.document.address
                                   : webview.first_address;
    const gint64 now = g_get_monotonic_time();
    const bool recovered_lately =
        webview.last_recovery != 0 && now - webview.last_recovery < kRecoveryQuietMicroseconds;
    std::fprintf(stderr, "shell: the page's content process ended (%s)%s\n", why,
                 recovered_lately ? "" : "; loading the page again");
    if (!recovered_lately) {
        reload_after_crash(webview);
        return;
    }
    WindowRecord* window = find_window(webview.window);
    GtkWindow* parent = window ? window->window.get() : nullptr;
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", "The page stopped working");
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(dialog),
        "The process that shows the page ended twice in a short time; the second time %s. "
        "Try again to load the page once more.",
        why);
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Close", GTK_RESPONSE_CLOSE, "_Try Again",
                           GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_window_set_title(GTK_WINDOW(dialog), options_.application_name.c_str());
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_retry_answer),
                          new RetryAnswer{this, lifetime_, webview.id}, free_retry_answer,
                          static_cast<GConnectFlags>(0));
    gtk_widget_show(dialog);
}

void GtkBackend::reload_after_crash(WebViewRecord& webview) {
    webview.last_recovery = g_get_monotonic_time();
    webkit_web_view_load_uri(webview.view.get(), webview.recovery_address.c_str());
}

}  // namespace shell::platform::gtk
