// Making, closing and asking about windows (gtk/gtk_window.cpp implements them).

#include "shell/platform/platform.hpp"

namespace shell::platform {

// Gives callers one entry point for making, closing and querying a window by its id, and leaves
// the native work to the backend. A call first passes its own name to require_main_thread, then
// hands its arguments to the matching _impl method and returns that result unchanged. Nothing is
// cached here, so a getter asks the backend anew on each call. Keep the thread check ahead of the
// _impl call in any method added here.
Result<WindowId> Platform::create_window(const WindowAttributes& attributes, WindowEvents events) {
    require_main_thread("create_window");
    // The callbacks in events are moved on, which spares copying whatever they capture, while
    // attributes is only borrowed from the caller.
    return create_window_impl(attributes, std::move(events));
}

void Platform::request_close(WindowId window) {
    require_main_thread("request_close");
    request_close_impl(window);
}

void Platform::destroy_window(WindowId window) {
    require_main_thread("destroy_window");
    destroy_window_impl(window);
}

std::string Platform::window_title(WindowId window) {
    require_main_thread("window_title");
    return window_title_impl(window);
}

PhysicalSize Platform::inner_size(WindowId window) {
    require_main_thread("inner_size");
    return inner_size_impl(window);
}

PhysicalSize Platform::outer_size(WindowId window) {
    require_main_thread("outer_size");
    return outer_size_impl(window);
}

PhysicalPosition Platform::inner_position(WindowId window) {
    require_main_thread("inner_position");
    return inner_position_impl(window);
}

PhysicalPosition Platform::outer_position(WindowId window) {
    require_main_thread("outer_position");
    return outer_position_impl(window);
}

double Platform::scale_factor(WindowId window) {
    require_main_thread("scale_factor");
    return scale_factor_impl(window);
}

bool Platform::is_maximized(WindowId window) {
    require_main_thread("is_maximized");
    return is_maximized_impl(window);
}

bool Platform::is_resizable(WindowId window) {
    require_main_thread("is_resizable");
    return is_resizable_impl(window);
}

void Platform::set_maximized(WindowId window, bool maximized) {
    require_main_thread("set_maximized");
    set_maximized_impl(window, maximized);
}

}  // namespace shell::platform
