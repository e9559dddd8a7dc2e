// Files dragged onto a web view. WebKitGTK gives the page no File objects for a plain drop and
// may navigate the whole view to the dropped file:// address, so drags that carry files are
// taken from WebKit at the widget's drag signals and reported to the shell instead. Drags of
// anything else (text, links inside the page) stay with WebKit.

#include <string>
#include <utility>
#include <vector>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

GdkAtom uri_list() {
    return gdk_atom_intern_static_string("text/uri-list");
}

bool offers_files(GdkDragContext* context) {
    GdkAtom wanted = uri_list();
    for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next)
        if (GDK_POINTER_TO_ATOM(target->data) == wanted) return true;
    return false;
}

std::vector<std::string> paths_of(GtkSelectionData* selection) {
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(selection);
    if (!uris) return paths;
    for (gchar** uri = uris; *uri; ++uri) {
        // Only local files have a path; other addresses in the list are skipped.
        GCharPtr path(g_filename_from_uri(*uri, nullptr, nullptr));
        if (path && g_path_is_absolute(path.get())) paths.emplace_back(path.get());
    }
    g_strfreev(uris);
    return paths;
}

void report(WebViewRecord& webview, DragKind kind, std::vector<std::string> paths = {}) {
    if (!webview.file_drag) return;
    double scale = scale_of(GTK_WIDGET(webview.view.get()));
    FileDrag drag{kind, std::move(paths), webview.drag.x * scale, webview.drag.y * scale};
    call_guarded("file_drag", [&] { webview.file_drag(drag); });
}

void cancel_pending_leave(DragState& drag) {
    if (drag.leave_source) g_source_remove(std::exchange(drag.leave_source, 0));
}

void begin(WebViewRecord& webview, GdkDragContext* context) {
    cancel_pending_leave(webview.drag);
    webview.drag = DragState{};
    webview.drag.context = GObjectPtr<GdkDragContext>::retain(context);
}

gboolean report_leave(gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    DragState& drag = webview->drag;
    drag.leave_source = 0;
    if (!drag.dropping && !drag.finished) {
        if (drag.entered) report(*webview, DragKind::leave);
        drag = DragState{};
    }
    return G_SOURCE_REMOVE;
}

gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                        gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    DragState& drag = webview->drag;
    if (drag.context.get() != context || drag.finished) {
        if (!offers_files(context)) return FALSE;  // not files: WebKit's own
        begin(*webview, context);
        gtk_drag_get_data(widget, context, uri_list(), time);  // the paths for `enter`
    }
    cancel_pending_leave(drag);  // back in before the leave was reported
    drag.x = x;
    drag.y = y;
    if (drag.entered) report(*webview, DragKind::over);
    GdkDragAction action = (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY)
                               ? GDK_ACTION_COPY
                               : gdk_drag_context_get_suggested_action(context);
    gdk_drag_status(context, action, time);
    return TRUE;  // WebKit never sees it
}

void on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    DragState& drag = webview->drag;
    if (drag.context.get() != context) return;
    g_signal_stop_emission_by_name(widget, "drag-leave");
    if (drag.dropping || drag.finished) return;
    // GTK also sends a leave right before a drop: report it only if no drop follows.
    cancel_pending_leave(drag);
    drag.leave_source = g_idle_add(report_leave, webview);
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                      gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    DragState& drag = webview->drag;
    if (drag.context.get() != context || drag.finished) {
        if (!offers_files(context)) return FALSE;
        begin(*webview, context);
    }
    cancel_pending_leave(drag);
    drag.dropping = true;
    drag.x = x;
    drag.y = y;
    gtk_drag_get_data(widget, context, uri_list(), time);
    return TRUE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                           GtkSelectionData* selection, guint, guint time, gpointer data) {
    auto* webview = static_cast<WebViewRecord*>(data);
    DragState& drag = webview->drag;
    if (drag.context.get() != context) return;  // data that WebKit asked for
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    if (drag.finished) return;  // a second answer for a drop already reported
    std::vector<std::string> paths = paths_of(selection);
    if (!drag.entered) {
        drag.entered = true;
        report(*webview, DragKind::enter, paths);
    }
    if (drag.dropping) {
        drag.finished = true;
        report(*webview, DragKind::drop, std::move(paths));
        gtk_drag_finish(context, TRUE, FALSE, time);
    }
}

}  // namespace

void intercept_file_drops(WebViewRecord& webview) {
    // Connected handlers run before WebKit's own (the signals run their class handler last).
    GtkWidget* widget = GTK_WIDGET(webview.view.get());
    g_signal_connect(widget, "drag-motion", G_CALLBACK(on_drag_motion), &webview);
    g_signal_connect(widget, "drag-leave", G_CALLBACK(on_drag_leave), &webview);
    g_signal_connect(widget, "drag-drop", G_CALLBACK(on_drag_drop), &webview);
    g_signal_connect(widget, "drag-data-received", G_CALLBACK(on_drag_data_received), &webview);
}

void stop_intercepting_file_drops(WebViewRecord& webview) {
    cancel_pending_leave(webview.drag);
    webview.drag = DragState{};
}

}  // namespace shell::platform::gtk
