// Displays and the pointer, in physical pixels: GDK gives them in logical pixels of their
// monitor, so each is scaled by that monitor's factor.

#include <cmath>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

// A zero or negative length gives 0, because casting a negative int to unsigned would wrap to a
// huge size. For example, 1920 at scale 2 gives 3840.
std::uint32_t physical_length(int logical_length, int scale) {
    return logical_length > 0 ? static_cast<std::uint32_t>(logical_length) * static_cast<std::uint32_t>(scale) : 0;
}

// Coordinates keep their sign, unlike lengths: (-1920, 0) at scale 2 becomes (-3840, 0).
PhysicalPosition physical_point(int x, int y, int scale) {
    return {x * scale, y * scale};
}

// Needs a non-null monitor, which each caller checks first. Full geometry and work area share one
// factor, so the two rectangles stay comparable.
MonitorInfo monitor_info(GdkMonitor* monitor) {
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    GdkRectangle geometry{}, work_area{};
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    MonitorInfo info;
    // On X11 GDK's "model" is the RandR output's name ("HDMI-1", "screen"); other displays
    // may have none.
    if (const char* model = gdk_monitor_get_model(monitor); model && *model) info.name = model;
    info.size = {physical_length(geometry.width, scale), physical_length(geometry.height, scale)};
    info.position = physical_point(geometry.x, geometry.y, scale);
    info.work_area_position = physical_point(work_area.x, work_area.y, scale);
    info.work_area_size = {physical_length(work_area.width, scale),
                           physical_length(work_area.height, scale)};
    info.scale_factor = scale;
    return info;
}

GdkDisplay* display() { return gdk_display_get_default(); }

}  // namespace

// A realized window is located by its GdkWindow. Before that there is none to ask about, so the
// position GTK holds for the window picks the monitor. The result can be null, which
// current_monitor_impl turns into no value.
GdkMonitor* monitor_of(GtkWindow* window) {
    GdkDisplay* shown_on = gtk_widget_get_display(GTK_WIDGET(window));
    if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
        native && gtk_widget_get_realized(GTK_WIDGET(window)))
        return gdk_display_get_monitor_at_window(shown_on, native);
    int x = 0, y = 0;
    gtk_window_get_position(window, &x, &y);
    return gdk_display_get_monitor_at_point(shown_on, x, y);
}

// Without a display, seat or pointer the result is a default CursorPosition.
CursorPosition GtkBackend::cursor_position_impl() {
    GdkDisplay* shown = display();
    GdkSeat* seat = shown ? gdk_display_get_default_seat(shown) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return {};
    double x = 0, y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    // Rounds down rather than towards zero: -0.5 must look up pixel -1, where a plain cast would
    // give 0 and perhaps the neighbouring monitor.
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(shown, static_cast<int>(std::floor(x)),
                                                           static_cast<int>(std::floor(y)));
    const int scale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
    // The fraction survives scaling: 100.5 at scale 2 gives 201.
    return {x * scale, y * scale};
}

std::vector<MonitorInfo> GtkBackend::available_monitors_impl() {
    std::vector<MonitorInfo> monitors;
    GdkDisplay* shown = display();
    if (!shown) return monitors;
    const int count = gdk_display_get_n_monitors(shown);
    for (int i = 0; i < count; ++i)
        if (GdkMonitor* monitor = gdk_display_get_monitor(shown, i))
            monitors.push_back(monitor_info(monitor));
    return monitors;
}

std::optional<MonitorInfo> GtkBackend::current_monitor_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    if (!window) return std::nullopt;
    GdkMonitor* monitor = monitor_of(window->window.get());
    if (!monitor) return std::nullopt;
    return monitor_info(monitor);
}

std::optional<MonitorInfo> GtkBackend::primary_monitor_impl() {
    GdkDisplay* shown = display();
    GdkMonitor* monitor = shown ? gdk_display_get_primary_monitor(shown) : nullptr;
    // Wayland names no primary monitor (nor does an X11 display without one configured);
    // the main display is then the first, as GDK's X11 backend answers too.
    if (!monitor && shown && gdk_display_get_n_monitors(shown) > 0)
        monitor = gdk_display_get_monitor(shown, 0);
    if (!monitor) return std::nullopt;
    return monitor_info(monitor);
}

std::optional<MonitorInfo> GtkBackend::monitor_from_point_impl(double x, double y) {
    for (const MonitorInfo& monitor : available_monitors_impl()) {
        // As doubles, a negative edge plus an unsigned size cannot wrap around.
        const double left = monitor.position.x, top = monitor.position.y;
        if (x >= left && y >= top && x < left + monitor.size.width &&
            y < top + monitor.size.height)
            return monitor;
    }
    return std::nullopt;
}

}  // namespace shell::platform::gtk
