// What the shell asks of and changes on a web view (gtk/gtk_webview_ops.cpp implements it).

#include "shell/platform/platform.hpp"

#include <cmath>

#include "shell/platform/input_bounds.hpp"

namespace shell::platform {

// Getters return the backend's physical values unchanged, while the position and size setters
// accept either unit and convert to logical before the backend sees them. Each public method
// checks the main thread first, so the *_impl calls inside it need no further check.
PhysicalPosition Platform::webview_position(WebViewId webview) {
    require_main_thread("webview_position");
    return webview_position_impl(webview);
}

PhysicalSize Platform::webview_size(WebViewId webview) {
    require_main_thread("webview_size");
    return webview_size_impl(webview);
}

double Platform::webview_scale_factor(WebViewId webview) {
    require_main_thread("webview_scale_factor");
    return webview_scale_factor_impl(webview);
}

void Platform::set_webview_position(WebViewId webview, Position position) {
    require_main_thread("set_webview_position");
    // The scale is read anew on each call, since it can change when the window moves to another
    // display. At scale 2, physical (300, 80) becomes logical (150, 40).
    set_webview_position_impl(
        webview, logical_position(position, usable_scale(webview_scale_factor_impl(webview))));
}

void Platform::set_webview_size(WebViewId webview, Size size) {
    require_main_thread("set_webview_size");
    // Converts with the web view's own current scale, as for the position: at scale 1.5, a
    // physical 1200 x 900 becomes a logical 800 x 600.
    set_webview_size_impl(webview,
                          logical_size(size, usable_scale(webview_scale_factor_impl(webview))));
}

void Platform::set_webview_auto_resize(WebViewId webview, bool auto_resize) {
    require_main_thread("set_webview_auto_resize");
    set_webview_auto_resize_impl(webview, auto_resize);
}

void Platform::set_webview_zoom(WebViewId webview, double zoom) {
    require_main_thread("set_webview_zoom");
    // A factor that is zero, negative or not finite is ignored without an error, and the current
    // zoom stays. The isfinite test is needed for NaN, which would pass `zoom <= 0` because
    // comparisons with NaN are false.
    if (!std::isfinite(zoom) || zoom <= 0) return;
    set_webview_zoom_impl(webview, zoom);
}

void Platform::set_webview_focus(WebViewId webview) {
    require_main_thread("set_webview_focus");
    set_webview_focus_impl(webview);
}

void Platform::set_webview_visible(WebViewId webview, bool visible) {
    require_main_thread("set_webview_visible");
    set_webview_visible_impl(webview, visible);
}

void Platform::set_webview_background_color(WebViewId webview, std::optional<Rgba> color) {
    require_main_thread("set_webview_background_color");
    set_webview_background_color_impl(webview, color);
}

void Platform::close_webview(WebViewId webview) {
    require_main_thread("close_webview");
    close_webview_impl(webview);
}

Result<void> Platform::reparent_webview(WebViewId webview, WindowId window) {
    require_main_thread("reparent_webview");
    return reparent_webview_impl(webview, window);
}

void Platform::print_webview(WebViewId webview) {
    require_main_thread("print_webview");
    print_webview_impl(webview);
}

// Returning does not mean that the data is gone: the outcome, success or failure, comes through
// `done`.
void Platform::clear_browsing_data(WebViewId webview, Completion done) {
    require_main_thread("clear_browsing_data");
    clear_browsing_data_impl(webview, std::move(done));
}

}  // namespace shell::platform
