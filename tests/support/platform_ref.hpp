/*
 * Each protected hook hands its arguments to the target's public method of the same name without
 * the `_impl` suffix, and returns whatever comes back. The target is entered through its public
 * interface because its own hooks are protected too, so whatever the public methods do around the
 * hooks also applies to the target. No results are cached and no errors are translated, so a
 * caller sees the target's state as it is at the time of the call. The only state here is the
 * reference to the target, which makes the order of calls entirely the target's concern.
 */
#pragma once

// A platform that forwards every call to another one that the test owns, so the test can look
// at the fake after the shell (which owns its platform) has gone.

#include "shell/platform/platform.hpp"

namespace shell::testing {

// Window and web view identifiers are the target's own, passed through unchanged in both
// directions, so an identifier obtained through this object can be used directly on the target and
// the other way round. A hook added to the base class needs a forward here as well: a pure one
// stops this class from compiling, but one with a default body would quietly run on this object
// and never reach the target.
class PlatformRef final : public platform::Platform {
public:
    // Keeps a reference and takes no ownership, so the target must outlive this object and every
    // call made through it. Destroying this object leaves the target untouched.
    explicit PlatformRef(platform::Platform& target) : target_(target) {}

protected:
    // Control stays in the target's `run` until that returns, and its exit code or error becomes
    // the result here.
    Result<int> run_impl(platform::Task ready) override { return target_.run(std::move(ready)); }
    void request_exit_impl(int code) override { target_.request_exit(code); }
    void post_impl(platform::Task task) override { target_.post(std::move(task)); }
    // The event handlers are moved into the target and nothing is kept here, so window events do
    // not pass back through this object.
    Result<platform::WindowId> create_window_impl(const platform::WindowAttributes& a,
                                                  platform::WindowEvents e) override {
        return target_.create_window(a, std::move(e));
    }
    // The window `w` must be one that the target knows, which holds for identifiers returned by
    // `create_window` on either object.
    Result<platform::WebViewId> create_webview_impl(platform::WindowId w,
                                                    platform::WebViewAttributes a) override {
        return target_.create_webview(w, std::move(a));
    }
    // Asking a window to close and destroying it stay two separate calls, so the target can tell
    // which one the shell made.
    void request_close_impl(platform::WindowId w) override { target_.request_close(w); }
    void destroy_window_impl(platform::WindowId w) override { target_.destroy_window(w); }
    std::string window_title_impl(platform::WindowId w) override { return target_.window_title(w); }
    platform::PhysicalSize inner_size_impl(platform::WindowId w) override { return target_.inner_size(w); }
    platform::PhysicalSize outer_size_impl(platform::WindowId w) override { return target_.outer_size(w); }
    platform::PhysicalPosition inner_position_impl(platform::WindowId w) override {
        return target_.inner_position(w);
    }
    platform::PhysicalPosition outer_position_impl(platform::WindowId w) override {
        return target_.outer_position(w);
    }
    double scale_factor_impl(platform::WindowId w) override { return target_.scale_factor(w); }
    bool is_maximized_impl(platform::WindowId w) override { return target_.is_maximized(w); }
    bool is_resizable_impl(platform::WindowId w) override { return target_.is_resizable(w); }
    void set_maximized_impl(platform::WindowId w, bool m) override { target_.set_maximized(w, m); }
    platform::Theme window_theme_impl(platform::WindowId window) override { return target_.window_theme(window); }
    bool window_state_impl(platform::WindowId window, platform::WindowState state) override { return target_.window_state(window, state); }
    // A failure comes back with the target's own error, so a test that makes the target refuse a
    // flag sees that same error in the shell.
    Result<void> set_window_flag_impl(platform::WindowId window, platform::WindowFlag flag, bool value) override { return target_.set_window_flag(window, flag, value); }
    Result<void> window_action_impl(platform::WindowId window, platform::WindowAction action) override { return target_.window_action(window, action); }
    // `return` with a call that itself returns void is valid in a void function. The setters below
    // use the same form and yield no value.
    void set_title_impl(platform::WindowId window, std::string title) override { return target_.set_title(window, std::move(title)); }
    // An empty optional is forwarded as empty and not replaced by a default here; what it means is
    // left to the target. The same goes for the colour, effects, attention, badge and application
    // theme setters.
    void set_theme_impl(platform::WindowId window, std::optional<platform::Theme> theme) override { return target_.set_theme(window, theme); }
    void set_title_bar_impl(platform::WindowId window, platform::TitleBarProperties properties) override { return target_.set_title_bar(window, properties); }
    void set_size_impl(platform::WindowId window, platform::LogicalSize size) override { return target_.set_size(window, size); }
    void set_size_constraints_impl(platform::WindowId window, platform::SizeConstraints constraints) override { return target_.set_size_constraints(window, constraints); }
    platform::SizeConstraints size_constraints_impl(platform::WindowId window) override { return target_.size_constraints(window); }
    void set_position_impl(platform::WindowId window, platform::LogicalPosition position) override { return target_.set_position(window, position); }
    void set_background_color_impl(platform::WindowId window, std::optional<platform::Rgba> color) override { return target_.set_background_color(window, color); }
    void set_effects_impl(platform::WindowId window, std::optional<platform::WindowEffects> effects) override { return target_.set_effects(window, std::move(effects)); }
    // The image is moved along because it is not needed here after the call.
    Result<void> set_icon_impl(platform::WindowId window, platform::RgbaImage icon) override { return target_.set_icon(window, std::move(icon)); }
    void set_progress_bar_impl(platform::WindowId window, platform::ProgressState progress) override { return target_.set_progress_bar(window, progress); }
    void request_user_attention_impl(platform::WindowId window, std::optional<platform::AttentionType> type) override { return target_.request_user_attention(window, type); }
    Result<void> start_resize_dragging_impl(platform::WindowId window, platform::ResizeEdge edge) override { return target_.start_resize_dragging(window, edge); }
    void set_badge_label_impl(platform::WindowId window, std::optional<std::string> label) override { return target_.set_badge_label(window, std::move(label)); }
    void set_badge_count_impl(platform::WindowId window, std::optional<std::int64_t> count) override { return target_.set_badge_count(window, count); }
    void set_cursor_icon_impl(platform::WindowId window, platform::CursorIcon icon) override { return target_.set_cursor_icon(window, icon); }
    void set_cursor_position_impl(platform::WindowId window, platform::LogicalPosition position) override { return target_.set_cursor_position(window, position); }
    // The pointer's position belongs to no window, so there is no identifier to pass, unlike
    // `set_cursor_position`, which is relative to a call's window argument.
    platform::CursorPosition cursor_position_impl() override { return target_.cursor_position(); }
    std::vector<platform::MonitorInfo> available_monitors_impl() override { return target_.available_monitors(); }
    // An empty result is the target's answer and is passed on as such, with no fallback to the
    // primary monitor.
    std::optional<platform::MonitorInfo> current_monitor_impl(platform::WindowId window) override { return target_.current_monitor(window); }
    std::optional<platform::MonitorInfo> primary_monitor_impl() override { return target_.primary_monitor(); }
    std::optional<platform::MonitorInfo> monitor_from_point_impl(double x, double y) override { return target_.monitor_from_point(x, y); }
    platform::PhysicalPosition webview_position_impl(platform::WebViewId webview) override { return target_.webview_position(webview); }
    platform::PhysicalSize webview_size_impl(platform::WebViewId webview) override { return target_.webview_size(webview); }
    double webview_scale_factor_impl(platform::WebViewId webview) override { return target_.webview_scale_factor(webview); }
    void set_webview_position_impl(platform::WebViewId webview, platform::LogicalPosition position) override { return target_.set_webview_position(webview, position); }
    void set_webview_size_impl(platform::WebViewId webview, platform::LogicalSize size) override { return target_.set_webview_size(webview, size); }
    void set_webview_auto_resize_impl(platform::WebViewId webview, bool auto_resize) override { return target_.set_webview_auto_resize(webview, auto_resize); }
    void set_webview_zoom_impl(platform::WebViewId webview, double zoom) override { return target_.set_webview_zoom(webview, zoom); }
    void set_webview_focus_impl(platform::WebViewId webview) override { return target_.set_webview_focus(webview); }
    void set_webview_visible_impl(platform::WebViewId webview, bool visible) override { return target_.set_webview_visible(webview, visible); }
    void set_webview_background_color_impl(platform::WebViewId webview, std::optional<platform::Rgba> color) override { return target_.set_webview_background_color(webview, color); }
    void close_webview_impl(platform::WebViewId webview) override { return target_.close_webview(webview); }
    Result<void> reparent_webview_impl(platform::WebViewId webview, platform::WindowId window) override { return target_.reparent_webview(webview, window); }
    void print_webview_impl(platform::WebViewId webview) override { return target_.print_webview(webview); }
    // The completion is handed to the target, which decides when it runs. Returning from this call
    // therefore does not show that the data has been cleared.
    void clear_browsing_data_impl(platform::WebViewId webview, platform::Completion done) override { return target_.clear_browsing_data(webview, std::move(done)); }
    void set_application_visible_impl(bool visible) override { return target_.set_application_visible(visible); }
    void set_application_theme_impl(std::optional<platform::Theme> theme) override { return target_.set_application_theme(theme); }
    void set_dock_visibility_impl(bool visible) override { return target_.set_dock_visibility(visible); }
    std::vector<platform::DataStoreId> data_store_identifiers_impl() override { return target_.data_store_identifiers(); }
    std::optional<std::string> standard_folder_impl(platform::StandardFolder folder) override { return target_.standard_folder(folder); }
    Result<void> remove_data_store_impl(const platform::DataStoreId& identifier) override { return target_.remove_data_store(identifier); }
    void evaluate_script_impl(platform::WebViewId v, std::string s) override {
        target_.evaluate_script(v, std::move(s));
    }
    // The document generation travels with the script, and no check is made here whether that
    // document is still the current one; the target makes that decision.
    void evaluate_script_in_document_impl(platform::WebViewId v, platform::DocumentGeneration d,
                                          std::string s) override {
        target_.evaluate_script_in_document(v, d, std::move(s));
    }
    // Read from the target, so a generation taken from this result belongs to the same numbering
    // that `evaluate_script_in_document` passes back to the target.
    platform::PageDocument webview_document_impl(platform::WebViewId v) override {
        return target_.webview_document(v);
    }
    Result<void> set_application_menu_impl(const menu::MenuBar& bar,
                                           platform::MenuEvents events) override {
        return target_.set_application_menu(bar, std::move(events));
    }
    // The menu bar is optional and owned by this call, so it is moved on whole; an empty one
    // reaches the target still empty. `set_application_menu_impl` instead has a bar by const
    // reference and passes that reference along.
    Result<void> set_window_menu_impl(platform::WindowId w, std::optional<menu::MenuBar> bar,
                                      platform::MenuEvents events) override {
        return target_.set_window_menu(w, std::move(bar), std::move(events));
    }
    Result<void> popup_menu_impl(platform::WindowId w, const menu::Submenu& entries,
                                 std::optional<platform::LogicalPosition> at,
                                 platform::MenuEvents events) override {
        // The hook receives an optional `LogicalPosition`, while the public method takes an
        // optional `Position`, and so the value is wrapped again. With no `at`, `position` stays
        // empty; a logical point of 10, 20 becomes a `Position` made from that same point, with no
        // scaling done here.
        std::optional<platform::Position> position;
        if (at) position = *at;
        return target_.popup_menu(w, entries, position, std::move(events));
    }
    Result<void> check_shortcut_impl(const menu::Shortcut& shortcut) override {
        return target_.check_shortcut(shortcut);
    }
    void show_about_impl(const menu::AboutMetadata& about) override { target_.show_about(about); }

private:
    // Not owned. Being a reference, it can't be null or pointed at another platform later, and it
    // also rules out assigning one `PlatformRef` to another.
    platform::Platform& target_;
};

}  // namespace shell::testing
