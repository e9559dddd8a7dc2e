// The keyboard: a window's keyboard focus belongs to one of its web views, so that typing
// reaches the page without a click, from the start and whenever the window is made active.

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

bool holds_webview_focus(GtkWindow* native) {
    GtkWidget* focus = gtk_window_get_focus(native);
    return focus && WEBKIT_IS_WEB_VIEW(focus);
}

void on_set_focus(GtkWindow*, GtkWidget* focus, gpointer data) {
    auto* window = static_cast<WindowRecord*>(data);
    if (!focus || !WEBKIT_IS_WEB_VIEW(focus)) return;
    if (WebViewRecord* webview = window->backend->find_webview(WEBKIT_WEB_VIEW(focus)))
        window->focused_webview = webview->id;
}

// A window made active without a focused web view gives the focus back to the one that had it
// last, else to its first.
void on_active_changed(GObject* object, GParamSpec*, gpointer data) {
    GtkWindow* native = GTK_WINDOW(object);
    if (!gtk_window_is_active(native) || holds_webview_focus(native)) return;
    auto* window = static_cast<WindowRecord*>(data);
    if (WebViewRecord* target = window->backend->webview_of(*window))
        gtk_widget_grab_focus(GTK_WIDGET(target->view.get()));
}

}  // namespace

void GtkBackend::watch_keyboard(WindowRecord& window) {
    GtkWindow* native = window.window.get();
    g_signal_connect(native, "set-focus", G_CALLBACK(on_set_focus), &window);
    g_signal_connect(native, "notify::is-active", G_CALLBACK(on_active_changed), &window);
}

void GtkBackend::focus_new_webview(WebViewRecord& webview, bool take_focus) {
    WindowRecord* window = find_window(webview.window);
    if (!window) return;
    if (take_focus || !holds_webview_focus(window->window.get()))
        gtk_widget_grab_focus(GTK_WIDGET(webview.view.get()));
}

}  // namespace shell::platform::gtk
