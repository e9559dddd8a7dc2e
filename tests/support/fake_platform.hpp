/*
 * Stands in for the native toolkit with plain maps, vectors and optionals that a test can set and
 * read directly. The shell enters through the protected overrides, which take window and web view
 * ids, and those ids are the keys of the public maps. A test acts as the user or the page through
 * the simulation methods and steers answers by changing the public fields first. Posted work and
 * the exit request go through separate private state, a queue with its own mutex and condition
 * variable, which tests cannot reach. Configure displays, folders and failures before the shell
 * makes the call that depends on them.
 */
#pragma once

// A platform that records what the shell asked of it, for unit tests. The event loop runs posted
// tasks on the calling (main) thread; failures can be injected per operation.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform/platform.hpp"

namespace shell::testing {

class FakePlatform : public platform::Platform {
public:
    // The handlers in events are kept beside the recorded state, so a simulated user action can
    // find the right ones from the window's id. An entry can outlast its window, which is what the
    // destroyed flag expresses; check it before reading the other fields as the state of an open
    // window.
    struct Window {
        platform::WindowAttributes attributes;
        platform::WindowEvents events;
        bool maximized = false;
        bool destroyed = false;
        // Settings and states the shell changed or asked for (see window_state_impl).
        std::map<platform::WindowFlag, bool> flags;
        bool minimized = false;
        bool focused = false;
        platform::SizeConstraints constraints;
        platform::TitleBarProperties title_bar;
        std::optional<platform::WindowEffects> effects;
        std::optional<platform::RgbaImage> icon;
        platform::ProgressState progress;
        std::optional<platform::AttentionType> attention;
        std::optional<std::string> badge_label;
        std::optional<std::int64_t> badge_count;
        platform::CursorIcon cursor_icon = platform::CursorIcon::default_;
    };
    struct WebView {
        platform::WindowId window = 0;
        // Held by value, so a test can compare what was asked for at creation with later changes,
        // which have fields of their own below, such as zoom and visible.
        platform::WebViewAttributes attributes;
        std::vector<std::string> evaluated;  // scripts, in evaluation order
        platform::PageDocument document;     // the committed document
        bool closed = false;
        bool visible = true;
        bool auto_resize = true;
        double zoom = 1.0;
        std::optional<platform::Rgba> background_color;
    };

    FakePlatform() = default;

    // Every call the shell made, in order ("set_application_menu", "create_window TITLE", ...).
    std::vector<std::string> calls;
    // An std::map keeps references to its other elements valid when an entry is added or erased,
    // so a handler may open a second window while a reference to the first is in use.
    std::map<platform::WindowId, Window> windows;
    std::map<platform::WebViewId, WebView> webviews;
    std::optional<menu::MenuBar> application_menu;
    // The one field here that can keep menu handlers, although the application, window and popup
    // menu calls each bring their own set. A test plays a menu choice by calling a handler held in
    // it.
    platform::MenuEvents menu_events;
    std::vector<menu::AboutMetadata> about_dialogs;
    // Windows' own menu bars, and the context menus shown, in order.
    std::map<platform::WindowId, menu::MenuBar> window_menus;
    // Keeps its own copy of the menu, so a test can examine it after the caller's submenu has
    // gone. An empty at means that no position was given, which differs from a position of 0, 0.
    struct Popup {
        platform::WindowId window = 0;
        menu::Submenu menu;
        std::optional<platform::LogicalPosition> at;
    };
    std::vector<Popup> popups;
    // A shortcut with this key is refused as the toolkit would refuse it.
    std::string refused_shortcut_key;

    // The displays, the pointer and the device pixels per logical pixel of every window.
    std::vector<platform::MonitorInfo> monitors = {platform::MonitorInfo{
        "Fake Monitor", {1920, 1080}, {0, 0}, {0, 32}, {1920, 1048}, 1.0}};
    // The fractions reveal code that rounds to whole pixels, and both numbers are exact in binary
    // (12 + 1/2 and 40 + 1/4), so tests may compare them with ==. The point also lies within the
    // 1920 by 1080 default monitor.
    platform::CursorPosition cursor{12.5, 40.25};
    // At 1.0 logical and physical numbers coincide and a forgotten conversion goes unnoticed. With
    // 2.0, a logical width of 800 is 1600 physical pixels. Changing this value leaves the entries
    // of monitors as they are.
    double scale = 1.0;
    platform::Theme system_theme = platform::Theme::light;
    // The application.
    bool application_visible = true;
    std::optional<platform::Theme> application_theme;
    bool dock_visible = true;
    std::vector<platform::DataStoreId> data_stores;

    // Injected failures: when set, the operation fails with this message.
    std::optional<std::string> fail_create_window;
    std::optional<std::string> fail_create_webview;
    std::optional<std::string> fail_set_application_menu;

    // Called whenever the loop has nothing to do (until an exit is requested); without it an
    // idle loop ends with idle_exit_code.
    // What standard_folder answers; a folder without an entry is unknown.
    std::map<platform::StandardFolder, std::string> standard_folders;
    // Receives the platform itself, so a test can click, post or inspect from inside the loop. It
    // should eventually lead to an exit request, or the loop has no reason to end.
    std::function<void(FakePlatform&)> on_idle;
    // Negative so that a loop which ran dry can be told from one that was asked to exit with the
    // usual 0. A test that exits with -1 itself needs another value here.
    int idle_exit_code = -1;

    // Simulates the user's close button on a window: the shell's close_requested decides.
    void click_close(platform::WindowId window);
    // Searches by title because the map is keyed by id, and returns an empty optional when nothing
    // matches. Titles need not be unique, so give the windows of one test different titles.
    std::optional<platform::WindowId> window_titled(const std::string& title) const;
    // Simulates a new document committing in the web view's main frame.
    void commit_document(platform::WebViewId webview, const std::string& address);
    // Simulates the page posting `text` to the "ipc" message handler.
    void post_message(platform::WebViewId webview, const std::string& text);
    // Can be smaller than windows.size(), because entries may remain for windows that were
    // destroyed.
    std::size_t open_window_count() const;

protected:
    // The number in a successful result is either the code given to request_exit_impl or, for an
    // idle loop without a callback, idle_exit_code.
    Result<int> run_impl(platform::Task ready) override;
    void request_exit_impl(int code) override;
    void post_impl(platform::Task task) override;

    // The handlers come by value so that they can be moved into the window's entry, where they
    // must stay available for as long as events can be simulated.
    Result<platform::WindowId> create_window_impl(const platform::WindowAttributes& attributes,
                                                  platform::WindowEvents events) override;
    Result<platform::WebViewId> create_webview_impl(
        platform::WindowId window, platform::WebViewAttributes attributes) override;
    void request_close_impl(platform::WindowId window) override;
    void destroy_window_impl(platform::WindowId window) override;
    std::string window_title_impl(platform::WindowId window) override;
    platform::PhysicalSize inner_size_impl(platform::WindowId window) override;
    platform::PhysicalSize outer_size_impl(platform::WindowId window) override;
    platform::PhysicalPosition inner_position_impl(platform::WindowId window) override;
    platform::PhysicalPosition outer_position_impl(platform::WindowId window) override;
    double scale_factor_impl(platform::WindowId window) override;
    bool is_maximized_impl(platform::WindowId window) override;
    bool is_resizable_impl(platform::WindowId window) override;
    void set_maximized_impl(platform::WindowId window, bool maximized) override;
    platform::Theme window_theme_impl(platform::WindowId window) override;
    bool window_state_impl(platform::WindowId window, platform::WindowState state) override;
    Result<void> set_window_flag_impl(platform::WindowId window, platform::WindowFlag flag,
                                      bool value) override;
    Result<void> window_action_impl(platform::WindowId window,
                                    platform::WindowAction action) override;
    void set_title_impl(platform::WindowId window, std::string title) override;
    void set_theme_impl(platform::WindowId window, std::optional<platform::Theme> theme) override;
    void set_title_bar_impl(platform::WindowId window,
                            platform::TitleBarProperties properties) override;
    // Setters take logical units while the size and position getters return physical ones, so the
    // numbers agree only at a scale of 1.0.
    void set_size_impl(platform::WindowId window, platform::LogicalSize size) override;
    void set_size_constraints_impl(platform::WindowId window,
                                   platform::SizeConstraints constraints) override;
    platform::SizeConstraints size_constraints_impl(platform::WindowId window) override;
    void set_position_impl(platform::WindowId window, platform::LogicalPosition position) override;
    void set_background_color_impl(platform::WindowId window,
                                   std::optional<platform::Rgba> color) override;
    void set_effects_impl(platform::WindowId window,
                          std::optional<platform::WindowEffects> effects) override;
    Result<void> set_icon_impl(platform::WindowId window, platform::RgbaImage icon) override;
    void set_progress_bar_impl(platform::WindowId window,
                               platform::ProgressState progress) override;
    void request_user_attention_impl(platform::WindowId window,
                                     std::optional<platform::AttentionType> type) override;
    Result<void> start_resize_dragging_impl(platform::WindowId window,
                                            platform::ResizeEdge edge) override;
    void set_badge_label_impl(platform::WindowId window,
                              std::optional<std::string> label) override;
    void set_badge_count_impl(platform::WindowId window,
                              std::optional<std::int64_t> count) override;
    void set_cursor_icon_impl(platform::WindowId window, platform::CursorIcon icon) override;
    void set_cursor_position_impl(platform::WindowId window,
                                  platform::LogicalPosition position) override;
    platform::CursorPosition cursor_position_impl() override;
    std::vector<platform::MonitorInfo> available_monitors_impl() override;
    std::optional<platform::MonitorInfo> current_monitor_impl(platform::WindowId window) override;
    std::optional<platform::MonitorInfo> primary_monitor_impl() override;
    std::optional<platform::MonitorInfo> monitor_from_point_impl(double x, double y) override;
    void evaluate_script_impl(platform::WebViewId webview, std::string script) override;
    // The generation names the document the script was meant for, so that it can be told from one
    // loaded by a later navigation. The plain evaluate_script_impl carries no such tie.
    void evaluate_script_in_document_impl(platform::WebViewId webview,
                                          platform::DocumentGeneration document,
                                          std::string script) override;
    platform::PageDocument webview_document_impl(platform::WebViewId webview) override;
    platform::PhysicalPosition webview_position_impl(platform::WebViewId webview) override;
    platform::PhysicalSize webview_size_impl(platform::WebViewId webview) override;
    double webview_scale_factor_impl(platform::WebViewId webview) override;
    void set_webview_position_impl(platform::WebViewId webview,
                                   platform::LogicalPosition position) override;
    void set_webview_size_impl(platform::WebViewId webview, platform::LogicalSize size) override;
    void set_webview_auto_resize_impl(platform::WebViewId webview, bool auto_resize) override;
    void set_webview_zoom_impl(platform::WebViewId webview, double zoom) override;
    void set_webview_focus_impl(platform::WebViewId webview) override;
    void set_webview_visible_impl(platform::WebViewId webview, bool visible) override;
    void set_webview_background_color_impl(platform::WebViewId webview,
                                           std::optional<platform::Rgba> color) override;
    void close_webview_impl(platform::WebViewId webview) override;
    Result<void> reparent_webview_impl(platform::WebViewId webview,
                                       platform::WindowId window) override;
    void print_webview_impl(platform::WebViewId webview) override;
    void clear_browsing_data_impl(platform::WebViewId webview,
                                  platform::Completion done) override;
    void set_application_visible_impl(bool visible) override;
    void set_application_theme_impl(std::optional<platform::Theme> theme) override;
    void set_dock_visibility_impl(bool visible) override;
    std::vector<platform::DataStoreId> data_store_identifiers_impl() override;
    Result<void> remove_data_store_impl(const platform::DataStoreId& identifier) override;
    std::optional<std::string> standard_folder_impl(platform::StandardFolder folder) override;
    Result<void> set_application_menu_impl(const menu::MenuBar& bar,
                                           platform::MenuEvents events) override;
    // An empty bar stands for no menu of the window's own, which is distinct from a bar that is
    // present but has no items.
    Result<void> set_window_menu_impl(platform::WindowId window, std::optional<menu::MenuBar> bar,
                                      platform::MenuEvents events) override;
    Result<void> popup_menu_impl(platform::WindowId window, const menu::Submenu& menu,
                                 std::optional<platform::LogicalPosition> at,
                                 platform::MenuEvents events) override;
    Result<void> check_shortcut_impl(const menu::Shortcut& shortcut) override;
    void show_about_impl(const menu::AboutMetadata& about) override;

private:
    // Returns a reference into windows. It stays valid while other windows are added, but not once
    // its own entry is erased.
    Window& live_window(platform::WindowId window);
    void record(std::string call, platform::WindowId window, const std::string& detail = {});

    // One thread cannot lock an std::mutex twice, so do not hold it while running a task or
    // handler that may post again or request an exit.
    std::mutex mutex_;
    // A wait can wake without a notification, so the waiter has to look at the queue and the exit
    // code again each time.
    std::condition_variable wake_;
    // A deque lets tasks join at the back and leave from the front, which keeps them in posting
    // order.
    std::deque<platform::Task> tasks_;
    // Empty means that no exit was requested; a plain int could not tell that from a request to
    // exit with 0.
    std::optional<int> exit_code_;
    // Starting at 1 keeps the first id apart from 0, the default of the window fields in WebView
    // and Popup.
    platform::WindowId next_id_ = 1;
};

}  // namespace shell::testing
