#include "shell/platform/platform.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace shell::platform {

namespace {

// Page input decides these numbers; whatever it sends, backends get values that fit their
// integer types (X11 itself keeps 16-bit coordinates).
constexpr double kMaxLength = 100000;

double bounded(double value, double low, double high) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(value, low, high);
}

LogicalSize logical_size(const Size& size, double scale) {
    LogicalSize logical;
    if (const auto* physical = std::get_if<PhysicalSize>(&size)) {
        logical = {physical->width / scale, physical->height / scale};
    } else {
        logical = std::get<LogicalSize>(size);
    }
    return {bounded(logical.width, 0, kMaxLength), bounded(logical.height, 0, kMaxLength)};
}

LogicalPosition logical_position(const Position& position, double scale) {
    LogicalPosition logical;
    if (const auto* physical = std::get_if<PhysicalPosition>(&position)) {
        logical = {physical->x / scale, physical->y / scale};
    } else {
        logical = std::get<LogicalPosition>(position);
    }
    return {bounded(logical.x, -kMaxLength, kMaxLength), bounded(logical.y, -kMaxLength, kMaxLength)};
}

std::optional<double> bounded_limit(std::optional<double> limit) {
    if (!limit) return std::nullopt;
    return bounded(*limit, 0, kMaxLength);
}

double usable_scale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

}  // namespace

void Platform::require_main_thread(const char* operation) const {
    if (is_main_thread()) return;
    // A native call off the main thread is a programming error that would corrupt the
    // toolkit's state later and far away; stop here, where the cause is plain.
    std::fprintf(stderr, "platform: %s called off the main thread\n", operation);
    std::abort();
}

Result<int> Platform::run(Task ready) {
    if (!is_main_thread()) return fail("the event loop must run on the main thread");
    return run_impl(std::move(ready));
}

void Platform::request_exit(int code) { request_exit_impl(code); }

InstanceRole Platform::claim_single_instance() {
    require_main_thread("claim_single_instance");
    return claim_single_instance_impl();
}

void Platform::post(Task task) { post_impl(std::move(task)); }

bool Platform::post_and_wait(Task task, std::chrono::milliseconds timeout) {
    if (is_main_thread()) {
        task();
        return true;
    }
    struct State {
        std::mutex mutex;
        std::condition_variable done_signal;
        bool done = false;
    };
    // Shared with the posted task, which may still run after a timeout.
    auto state = std::make_shared<State>();
    post_impl([state, task = std::move(task)] {
        task();
        std::lock_guard lock(state->mutex);
        state->done = true;
        state->done_signal.notify_all();
    });
    std::unique_lock lock(state->mutex);
    return state->done_signal.wait_for(lock, timeout, [&] { return state->done; });
}

Result<WindowId> Platform::create_window(const WindowAttributes& attributes, WindowEvents events) {
    require_main_thread("create_window");
    return create_window_impl(attributes, std::move(events));
}

Result<WebViewId> Platform::create_webview(WindowId window, WebViewAttributes attributes) {
    require_main_thread("create_webview");
    return create_webview_impl(window, std::move(attributes));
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

Theme Platform::window_theme(WindowId window) {
    require_main_thread("window_theme");
    return window_theme_impl(window);
}

bool Platform::window_state(WindowId window, WindowState state) {
    require_main_thread("window_state");
    return window_state_impl(window, state);
}

Result<void> Platform::set_window_flag(WindowId window, WindowFlag flag, bool value) {
    require_main_thread("set_window_flag");
    return set_window_flag_impl(window, flag, value);
}

Result<void> Platform::window_action(WindowId window, WindowAction action) {
    require_main_thread("window_action");
    return window_action_impl(window, action);
}

void Platform::set_title(WindowId window, std::string title) {
    require_main_thread("set_title");
    set_title_impl(window, std::move(title));
}

void Platform::set_theme(WindowId window, std::optional<Theme> theme) {
    require_main_thread("set_theme");
    set_theme_impl(window, theme);
}

void Platform::set_title_bar(WindowId window, TitleBarProperties properties) {
    require_main_thread("set_title_bar");
    set_title_bar_impl(window, properties);
}

void Platform::set_size(WindowId window, Size size) {
    require_main_thread("set_size");
    set_size_impl(window, logical_size(size, usable_scale(scale_factor_impl(window))));
}

void Platform::set_min_size(WindowId window, std::optional<Size> size) {
    require_main_thread("set_min_size");
    set_size_limit(window, size, true);
}

void Platform::set_max_size(WindowId window, std::optional<Size> size) {
    require_main_thread("set_max_size");
    set_size_limit(window, size, false);
}

void Platform::set_size_limit(WindowId window, const std::optional<Size>& size, bool minimum) {
    SizeConstraints constraints = size_constraints_impl(window);
    auto& width = minimum ? constraints.min_width : constraints.max_width;
    auto& height = minimum ? constraints.min_height : constraints.max_height;
    width.reset();
    height.reset();
    if (size) {
        const LogicalSize logical = logical_size(*size, usable_scale(scale_factor_impl(window)));
        width = logical.width;
        height = logical.height;
    }
    set_size_constraints_impl(window, constraints);
}

void Platform::set_size_constraints(WindowId window, SizeConstraints constraints) {
    require_main_thread("set_size_constraints");
    set_size_constraints_impl(
        window, SizeConstraints{bounded_limit(constraints.min_width),
                                bounded_limit(constraints.min_height),
                                bounded_limit(constraints.max_width),
                                bounded_limit(constraints.max_height)});
}

SizeConstraints Platform::size_constraints(WindowId window) {
    require_main_thread("size_constraints");
    return size_constraints_impl(window);
}

void Platform::set_position(WindowId window, Position position) {
    require_main_thread("set_position");
    set_position_impl(window, logical_position(position, usable_scale(scale_factor_impl(window))));
}

void Platform::set_background_color(WindowId window, std::optional<Rgba> color) {
    require_main_thread("set_background_color");
    set_background_color_impl(window, color);
}

void Platform::set_effects(WindowId window, std::optional<WindowEffects> effects) {
    require_main_thread("set_effects");
    set_effects_impl(window, std::move(effects));
}

Result<void> Platform::set_icon(WindowId window, RgbaImage icon) {
    require_main_thread("set_icon");
    constexpr std::uint32_t max_side = 4096;
    if (icon.width == 0 || icon.height == 0 || icon.width > max_side || icon.height > max_side)
        return fail("invalid icon size " + std::to_string(icon.width) + "x" +
                    std::to_string(icon.height));
    const std::size_t expected = std::size_t{icon.width} * icon.height * 4;
    if (icon.rgba.size() != expected)
        return fail("invalid icon: expected " + std::to_string(expected) + " bytes of RGBA, found " +
                    std::to_string(icon.rgba.size()));
    return set_icon_impl(window, std::move(icon));
}

void Platform::set_progress_bar(WindowId window, ProgressState progress) {
    require_main_thread("set_progress_bar");
    if (progress.progress) progress.progress = std::min<std::uint64_t>(*progress.progress, 100);
    set_progress_bar_impl(window, progress);
}

void Platform::request_user_attention(WindowId window, std::optional<AttentionType> type) {
    require_main_thread("request_user_attention");
    request_user_attention_impl(window, type);
}

Result<void> Platform::start_resize_dragging(WindowId window, ResizeEdge edge) {
    require_main_thread("start_resize_dragging");
    return start_resize_dragging_impl(window, edge);
}

void Platform::set_badge_label(WindowId window, std::optional<std::string> label) {
    require_main_thread("set_badge_label");
    set_badge_label_impl(window, std::move(label));
}

void Platform::set_badge_count(WindowId window, std::optional<std::int64_t> count) {
    require_main_thread("set_badge_count");
    set_badge_count_impl(window, count);
}

void Platform::set_cursor_icon(WindowId window, CursorIcon icon) {
    require_main_thread("set_cursor_icon");
    set_cursor_icon_impl(window, icon);
}

void Platform::set_cursor_position(WindowId window, Position position) {
    require_main_thread("set_cursor_position");
    set_cursor_position_impl(window,
                             logical_position(position, usable_scale(scale_factor_impl(window))));
}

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
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return monitor_from_point_impl(x, y);
}

void Platform::evaluate_script(WebViewId webview, std::string script) {
    require_main_thread("evaluate_script");
    evaluate_script_impl(webview, std::move(script));
}

void Platform::evaluate_script_in_document(WebViewId webview, DocumentGeneration document,
                                           std::string script) {
    require_main_thread("evaluate_script_in_document");
    evaluate_script_in_document_impl(webview, document, std::move(script));
}

PageDocument Platform::webview_document(WebViewId webview) {
    require_main_thread("webview_document");
    return webview_document_impl(webview);
}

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
    set_webview_position_impl(
        webview, logical_position(position, usable_scale(webview_scale_factor_impl(webview))));
}

void Platform::set_webview_size(WebViewId webview, Size size) {
    require_main_thread("set_webview_size");
    set_webview_size_impl(webview,
                          logical_size(size, usable_scale(webview_scale_factor_impl(webview))));
}

void Platform::set_webview_auto_resize(WebViewId webview, bool auto_resize) {
    require_main_thread("set_webview_auto_resize");
    set_webview_auto_resize_impl(webview, auto_resize);
}

void Platform::set_webview_zoom(WebViewId webview, double zoom) {
    require_main_thread("set_webview_zoom");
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

void Platform::clear_browsing_data(WebViewId webview, Completion done) {
    require_main_thread("clear_browsing_data");
    clear_browsing_data_impl(webview, std::move(done));
}

void Platform::set_application_visible(bool visible) {
    require_main_thread("set_application_visible");
    set_application_visible_impl(visible);
}

void Platform::set_application_theme(std::optional<Theme> theme) {
    require_main_thread("set_application_theme");
    set_application_theme_impl(theme);
}

void Platform::set_dock_visibility(bool visible) {
    require_main_thread("set_dock_visibility");
    set_dock_visibility_impl(visible);
}

std::vector<DataStoreId> Platform::data_store_identifiers() {
    require_main_thread("data_store_identifiers");
    return data_store_identifiers_impl();
}

std::optional<std::string> Platform::standard_folder(StandardFolder folder) {
    require_main_thread("standard_folder");
    return standard_folder_impl(folder);
}

Result<void> Platform::remove_data_store(const DataStoreId& identifier) {
    require_main_thread("remove_data_store");
    return remove_data_store_impl(identifier);
}

Result<void> Platform::set_application_menu(const menu::MenuBar& bar, MenuEvents events) {
    require_main_thread("set_application_menu");
    return set_application_menu_impl(bar, std::move(events));
}

Result<void> Platform::set_window_menu(WindowId window, std::optional<menu::MenuBar> bar,
                                       MenuEvents events) {
    require_main_thread("set_window_menu");
    return set_window_menu_impl(window, std::move(bar), std::move(events));
}

Result<void> Platform::popup_menu(WindowId window, const menu::Submenu& menu,
                                  std::optional<Position> at, MenuEvents events) {
    require_main_thread("popup_menu");
    std::optional<LogicalPosition> logical;
    if (at) logical = logical_position(*at, usable_scale(scale_factor_impl(window)));
    return popup_menu_impl(window, menu, logical, std::move(events));
}

Result<void> Platform::check_shortcut(const menu::Shortcut& shortcut) {
    require_main_thread("check_shortcut");
    return check_shortcut_impl(shortcut);
}

void Platform::show_about(const menu::AboutMetadata& about) {
    require_main_thread("show_about");
    show_about_impl(about);
}

}  // namespace shell::platform
