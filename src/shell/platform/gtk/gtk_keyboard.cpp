// The keyboard: a key goes to the page before the menu bar's accelerators, and a window's
// keyboard focus belongs to one of its web views.
//
// GtkWindow's own key handler runs accelerators and mnemonics first and offers the key to the
// focused widget only when none took it, so a page never saw a key that the menu bar uses.
// The handler here offers the key to the focused widget first. A WebKitWebView takes every key
// press and sends it to its web process; when the page leaves the key unhandled (no
// preventDefault, no default action of its own), WebKit puts the same event back into GTK's
// main loop, and on that second pass the view lets it through. Then, and for a key no widget
// takes, the window's accelerators, mnemonics and key bindings run, as GtkWindow would run
// them. The handler never falls through to GtkWindow's own: that would offer the key to the
// web view once more, which would send it to the page again, without end.
//
// Quitting is the exception: a quit accelerator acts at once, whatever the page does with the
// key.

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

bool matches(const KeyCombination& combination, const GdkEventKey* event) {
    const guint state = event->state & gtk_accelerator_get_default_mod_mask();
    return gdk_keyval_to_lower(event->keyval) == combination.key &&
           state == static_cast<guint>(combination.modifiers);
}

gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    auto* window = static_cast<WindowRecord*>(data);
    GtkWindow* native = GTK_WINDOW(widget);
    for (const KeyCombination& quit : window->quit_keys)
        if (matches(quit, event) && gtk_window_activate_key(native, event)) return TRUE;
    if (gtk_window_propagate_key_event(native, event)) return TRUE;
    // Nothing in the window wants the key (or the page left it): the menu bar's turn.
    if (!gtk_window_activate_key(native, event))
        gtk_bindings_activate_event(G_OBJECT(native), event);
    return TRUE;
}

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
    // Connected handlers of "key-press-event" run before GtkWindow's class handler.
    g_signal_connect(native, "key-press-event", G_CALLBACK(on_key_press), &window);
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
