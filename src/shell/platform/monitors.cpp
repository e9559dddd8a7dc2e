// The pointer and the displays (gtk/gtk_monitors.cpp implements them).

#include "shell/platform/platform.hpp"

#include <cmath>

namespace shell::platform {

// Queries about the pointer and displays check the thread, then return the backend's answer as it
// is; nothing is cached here, so each call asks again.
CursorPosition Platform::cursor_position() {
    require_main_thread("cursor_position");
    return cursor_position_impl();
}

std::vector<MonitorInfo> Platform::available_monitors() {
    require_main_thread("available_monitors");
    return available_monitors_impl();
}

std::optional<MonitorInfo> Platform::current_monitor(WindowId window) {
    require_main_thread("current_monitor");
    return current_monitor_impl(window);
}

std::optional<MonitorInfo> Platform::primary_monitor() {
    require_main_thread("primary_monitor");
    return primary_monitor_impl();
}

std::optional<MonitorInfo> Platform::monitor_from_point(double x, double y) {
    require_main_thread("monitor_from_point");
    // NaN and infinities lie on no display, so they get the same empty answer as a point without a
    // monitor, and the backend sees finite coordinates only.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return monitor_from_point_impl(x, y);
}

}  // namespace shell::platform
