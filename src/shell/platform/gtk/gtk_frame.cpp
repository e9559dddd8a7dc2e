#include "shell/platform/gtk/gtk_frame.hpp"

#include <algorithm>

namespace shell::platform::gtk {

namespace {

// The union of the window's children's allocations (the content and GTK's own title bar)
// in the native window's coordinates; empty until they are allocated.
struct ChildBounds {
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
};

void add_child(GtkWidget* child, gpointer data) {
    // Popovers float outside the frame.
    if (GTK_IS_POPOVER(child) || !gtk_widget_get_visible(child)) return;
    GtkAllocation area{};
    gtk_widget_get_allocation(child, &area);
    if (area.width <= 1 && area.height <= 1) return;  // not allocated yet
    auto& bounds = *static_cast<ChildBounds*>(data);
    if (!bounds.any) {
        bounds = {true, area.x, area.y, area.x + area.width, area.y + area.height};
        return;
    }
    bounds.left = std::min(bounds.left, area.x);
    bounds.top = std::min(bounds.top, area.y);
    bounds.right = std::max(bounds.right, area.x + area.width);
    bounds.bottom = std::max(bounds.bottom, area.y + area.height);
}

}  // namespace

GdkRectangle visible_frame(GtkWindow* window) {
    GtkWidget* widget = GTK_WIDGET(window);
    GdkRectangle frame{};
    GdkWindow* native = gtk_widget_get_window(widget);
    if (!native) return frame;
    gdk_window_get_frame_extents(native, &frame);
    if (!gtk_style_context_has_class(gtk_widget_get_style_context(widget), GTK_STYLE_CLASS_CSD))
        return frame;
    ChildBounds bounds;
    // forall, not foreach: GTK's title bar is an internal child.
    gtk_container_forall(GTK_CONTAINER(window), add_child, &bounds);
    if (!bounds.any) return frame;
    return {frame.x + bounds.left, frame.y + bounds.top, bounds.right - bounds.left,
            bounds.bottom - bounds.top};
}

}  // namespace shell::platform::gtk
