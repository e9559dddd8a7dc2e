#pragma once

// What the shell asks of the operating system: the event loop, windows, web views, menus and
// dialogs. One real backend (platform/gtk) and a fake one for unit tests implement it.
//
// Thread rule: the thread that creates the Platform is the main thread. Every method must be
// called on it, except post(), post_and_wait() and request_exit(), which any thread may call.
// The public methods check the rule once and then call the backend's *_impl.
//
// The values of each part are declared in its own header (window, webview, scheme, monitors,
// menu, application; values for what they share), and the public methods are defined in the
// .cpp of their part, as the GTK backend (gtk/) is split.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/menu/menu_model.hpp"
#include "shell/platform/application.hpp"
#include "shell/platform/menu.hpp"
#include "shell/platform/monitors.hpp"
#include "shell/platform/values.hpp"
#include "shell/platform/webview.hpp"
#include "shell/platform/window.hpp"

namespace shell::platform {

using Task = std::function<void()>;

class Platform {
public:
    virtual ~Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    bool is_main_thread() const { return std::this_thread::get_id() == main_thread_; }

    // Event loop. run() calls `ready` once the loop turns, then dispatches until an exit is
    // requested, and returns the exit code. It fails when called off the main thread.
    Result<int> run(Task ready);
    void request_exit(int code);
    void post(Task task);
    // Runs `task` on the main thread and waits for it; false when it did not finish in time.
    // On the main thread the task runs at once.
    bool post_and_wait(Task task, std::chrono::milliseconds timeout);

    // Makes this process the application's one instance for the user's session; when another
    // one runs already, asks it to bring its windows forward and answers handed_over (the
    // caller then ends). Without a session bus every start is primary. Main thread, once,
    // before the first window.
    InstanceRole claim_single_instance();

    // Windows.
    Result<WindowId> create_window(const WindowAttributes& attributes, WindowEvents events);
    Result<WebViewId> create_webview(WindowId window, WebViewAttributes attributes);
    void request_close(WindowId window);  // as the close button: close_requested decides
    void destroy_window(WindowId window);
    std::string window_title(WindowId window);
    PhysicalSize inner_size(WindowId window);
    PhysicalSize outer_size(WindowId window);
    PhysicalPosition inner_position(WindowId window);
    PhysicalPosition outer_position(WindowId window);
    double scale_factor(WindowId window);
    bool is_maximized(WindowId window);
    bool is_resizable(WindowId window);
    void set_maximized(WindowId window, bool maximized);
    Theme window_theme(WindowId window);
    bool window_state(WindowId window, WindowState state);
    Result<void> set_window_flag(WindowId window, WindowFlag flag, bool value);
    Result<void> window_action(WindowId window, WindowAction action);
    void set_title(WindowId window, std::string title);
    void set_theme(WindowId window, std::optional<Theme> theme);
    void set_title_bar(WindowId window, TitleBarProperties properties);
    // Sizes are the content area's; positions the frame's top-left corner.
    void set_size(WindowId window, Size size);
    void set_min_size(WindowId window, std::optional<Size> size);
    void set_max_size(WindowId window, std::optional<Size> size);
    void set_size_constraints(WindowId window, SizeConstraints constraints);
    SizeConstraints size_constraints(WindowId window);
    void set_position(WindowId window, Position position);
    void set_background_color(WindowId window, std::optional<Rgba> color);
    void set_effects(WindowId window, std::optional<WindowEffects> effects);
    // Fails when the pixels do not match the size or the image is larger than 4096 x 4096.
    Result<void> set_icon(WindowId window, RgbaImage icon);
    void set_progress_bar(WindowId window, ProgressState progress);
    void request_user_attention(WindowId window, std::optional<AttentionType> type);
    Result<void> start_resize_dragging(WindowId window, ResizeEdge edge);
    void set_badge_label(WindowId window, std::optional<std::string> label);
    void set_badge_count(WindowId window, std::optional<std::int64_t> count);

    // Pointer and displays.
    void set_cursor_icon(WindowId window, CursorIcon icon);
    // Relative to the window's content area.
    void set_cursor_position(WindowId window, Position position);
    CursorPosition cursor_position();  // on the screen, physical
    std::vector<MonitorInfo> available_monitors();
    std::optional<MonitorInfo> current_monitor(WindowId window);
    std::optional<MonitorInfo> primary_monitor();
    std::optional<MonitorInfo> monitor_from_point(double x, double y);  // physical

    // Web views.
    void evaluate_script(WebViewId webview, std::string script);
    // Evaluates only while the web view still shows that document; otherwise drops the script.
    void evaluate_script_in_document(WebViewId webview, DocumentGeneration document,
                                     std::string script);
    // The committed document of the web view's main frame.
    PageDocument webview_document(WebViewId webview);
    // Position inside the window's content area, and size; physical.
    PhysicalPosition webview_position(WebViewId webview);
    PhysicalSize webview_size(WebViewId webview);
    double webview_scale_factor(WebViewId webview);
    void set_webview_position(WebViewId webview, Position position);
    void set_webview_size(WebViewId webview, Size size);
    // On: the web view keeps its position and stretches to the content area's right and
    // bottom edges as the window resizes.
    void set_webview_auto_resize(WebViewId webview, bool auto_resize);
    void set_webview_zoom(WebViewId webview, double zoom);
    void set_webview_focus(WebViewId webview);
    void set_webview_visible(WebViewId webview, bool visible);
    void set_webview_background_color(WebViewId webview, std::optional<Rgba> color);
    // Takes the web view out of its window for good.
    void close_webview(WebViewId webview);
    Result<void> reparent_webview(WebViewId webview, WindowId window);
    // Opens the print dialog on a later turn of the loop.
    void print_webview(WebViewId webview);
    // Clears the website data of the web view's data store; `done` runs on the main thread.
    void clear_browsing_data(WebViewId webview, Completion done);

    // The application.
    void set_application_visible(bool visible);
    void set_application_theme(std::optional<Theme> theme);
    void set_dock_visibility(bool visible);
    std::vector<DataStoreId> data_store_identifiers();
    Result<void> remove_data_store(const DataStoreId& identifier);
    // Absent when the system does not know the folder (no home, an XDG user folder not set).
    std::optional<std::string> standard_folder(StandardFolder folder);

    // Menus and dialogs.
    // The application's menu bar; on Linux it shows in every window without a menu of its own.
    Result<void> set_application_menu(const menu::MenuBar& bar, MenuEvents events);
    // The window's own menu bar; none: the window shows the application's again.
    Result<void> set_window_menu(WindowId window, std::optional<menu::MenuBar> bar,
                                 MenuEvents events);
    // Shows the entries as a context menu in the window, at `at` (relative to the content
    // area) or, without it, at the pointer. Returns once the menu is up.
    Result<void> popup_menu(WindowId window, const menu::Submenu& menu,
                            std::optional<Position> at, MenuEvents events);
    // Fails with the toolkit's reason when it cannot bind the shortcut.
    Result<void> check_shortcut(const menu::Shortcut& shortcut);
    void show_about(const menu::AboutMetadata& about);

protected:
    Platform() : main_thread_(std::this_thread::get_id()) {}

    virtual Result<int> run_impl(Task ready) = 0;
    virtual void request_exit_impl(int code) = 0;
    virtual void post_impl(Task task) = 0;

    virtual Result<WindowId> create_window_impl(const WindowAttributes& attributes,
                                                WindowEvents events) = 0;
    virtual Result<WebViewId> create_webview_impl(WindowId window,
                                                  WebViewAttributes attributes) = 0;
    virtual void request_close_impl(WindowId window) = 0;
    virtual void destroy_window_impl(WindowId window) = 0;
    virtual std::string window_title_impl(WindowId window) = 0;
    virtual PhysicalSize inner_size_impl(WindowId window) = 0;
    virtual PhysicalSize outer_size_impl(WindowId window) = 0;
    virtual PhysicalPosition inner_position_impl(WindowId window) = 0;
    virtual PhysicalPosition outer_position_impl(WindowId window) = 0;
    virtual double scale_factor_impl(WindowId window) = 0;
    virtual bool is_maximized_impl(WindowId window) = 0;
    virtual bool is_resizable_impl(WindowId window) = 0;
    virtual void set_maximized_impl(WindowId window, bool maximized) = 0;
    virtual Theme window_theme_impl(WindowId window) = 0;
    virtual bool window_state_impl(WindowId window, WindowState state) = 0;
    virtual Result<void> set_window_flag_impl(WindowId window, WindowFlag flag, bool value) = 0;
    virtual Result<void> window_action_impl(WindowId window, WindowAction action) = 0;
    virtual void set_title_impl(WindowId window, std::string title) = 0;
    virtual void set_theme_impl(WindowId window, std::optional<Theme> theme) = 0;
    virtual void set_title_bar_impl(WindowId window, TitleBarProperties properties) = 0;
    virtual void set_size_impl(WindowId window, LogicalSize size) = 0;
    virtual void set_size_constraints_impl(WindowId window, SizeConstraints constraints) = 0;
    virtual SizeConstraints size_constraints_impl(WindowId window) = 0;
    virtual void set_position_impl(WindowId window, LogicalPosition position) = 0;
    virtual void set_background_color_impl(WindowId window, std::optional<Rgba> color) = 0;
    virtual void set_effects_impl(WindowId window, std::optional<WindowEffects> effects) = 0;
    virtual Result<void> set_icon_impl(WindowId window, RgbaImage icon) = 0;
    virtual void set_progress_bar_impl(WindowId window, ProgressState progress) = 0;
    virtual void request_user_attention_impl(WindowId window,
                                             std::optional<AttentionType> type) = 0;
    virtual Result<void> start_resize_dragging_impl(WindowId window, ResizeEdge edge) = 0;
    virtual void set_badge_label_impl(WindowId window, std::optional<std::string> label) = 0;
    virtual void set_badge_count_impl(WindowId window, std::optional<std::int64_t> count) = 0;
    virtual void set_cursor_icon_impl(WindowId window, CursorIcon icon) = 0;
    virtual void set_cursor_position_impl(WindowId window, LogicalPosition position) = 0;
    virtual CursorPosition cursor_position_impl() = 0;
    virtual std::vector<MonitorInfo> available_monitors_impl() = 0;
    virtual std::optional<MonitorInfo> current_monitor_impl(WindowId window) = 0;
    virtual std::optional<MonitorInfo> primary_monitor_impl() = 0;
    virtual std::optional<MonitorInfo> monitor_from_point_impl(double x, double y) = 0;

    virtual void evaluate_script_impl(WebViewId webview, std::string script) = 0;
    virtual void evaluate_script_in_document_impl(WebViewId webview, DocumentGeneration document,
                                                  std::string script) = 0;
    virtual PageDocument webview_document_impl(WebViewId webview) = 0;
    virtual PhysicalPosition webview_position_impl(WebViewId webview) = 0;
    virtual PhysicalSize webview_size_impl(WebViewId webview) = 0;
    virtual double webview_scale_factor_impl(WebViewId webview) = 0;
    virtual void set_webview_position_impl(WebViewId webview, LogicalPosition position) = 0;
    virtual void set_webview_size_impl(WebViewId webview, LogicalSize size) = 0;
    virtual void set_webview_auto_resize_impl(WebViewId webview, bool auto_resize) = 0;
    virtual void set_webview_zoom_impl(WebViewId webview, double zoom) = 0;
    virtual void set_webview_focus_impl(WebViewId webview) = 0;
    virtual void set_webview_visible_impl(WebViewId webview, bool visible) = 0;
    virtual void set_webview_background_color_impl(WebViewId webview,
                                                   std::optional<Rgba> color) = 0;
    virtual void close_webview_impl(WebViewId webview) = 0;
    virtual Result<void> reparent_webview_impl(WebViewId webview, WindowId window) = 0;
    virtual void print_webview_impl(WebViewId webview) = 0;
    virtual void clear_browsing_data_impl(WebViewId webview, Completion done) = 0;

    virtual void set_application_visible_impl(bool visible) = 0;
    virtual void set_application_theme_impl(std::optional<Theme> theme) = 0;
    virtual void set_dock_visibility_impl(bool visible) = 0;
    virtual std::vector<DataStoreId> data_store_identifiers_impl() = 0;
    virtual Result<void> remove_data_store_impl(const DataStoreId& identifier) = 0;
    virtual std::optional<std::string> standard_folder_impl(StandardFolder folder) = 0;

    virtual Result<void> set_application_menu_impl(const menu::MenuBar& bar,
                                                   MenuEvents events) = 0;
    virtual Result<void> set_window_menu_impl(WindowId window, std::optional<menu::MenuBar> bar,
                                              MenuEvents events) = 0;
    virtual Result<void> popup_menu_impl(WindowId window, const menu::Submenu& menu,
                                         std::optional<LogicalPosition> at,
                                         MenuEvents events) = 0;
    virtual Result<void> check_shortcut_impl(const menu::Shortcut& shortcut) = 0;
    virtual void show_about_impl(const menu::AboutMetadata& about) = 0;
    // A backend without a notion of instances runs every start as primary.
    virtual InstanceRole claim_single_instance_impl() { return InstanceRole::primary; }

private:
    void require_main_thread(const char* operation) const;
    // Replaces the minimum (or maximum) content size and keeps the other limit.
    void set_size_limit(WindowId window, const std::optional<Size>& size, bool minimum);

    std::thread::id main_thread_;
};

}  // namespace shell::platform
