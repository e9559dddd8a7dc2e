#pragma once

// The GTK backend's shared declarations, used by the gtk_*.cpp files of this folder only.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/platform/gtk/glib_ptr.hpp"
#include "shell/platform/gtk/gtk_body_reader.hpp"
#include "shell/platform/gtk/gtk_platform.hpp"
#include "shell/platform/platform.hpp"

namespace shell::platform::gtk {

class GtkBackend;

// Runs `task` on the main loop (from any thread). Does not need the backend, so answers that
// arrive after it is gone still find their way.
void post_to_main_loop(Task task);

// A web context for `manager` with the tuning's cache model and memory watch
// (gtk_web_content.cpp), and the tuning's part that belongs to each web view's settings.
Result<GObjectPtr<WebKitWebContext>> new_web_context(WebKitWebsiteDataManager* manager,
                                                     const WebContentTuning& tuning);
void apply_web_content_tuning(WebKitSettings* settings, const WebContentTuning& tuning);

// Calls `action` and reports an exception on stderr instead of letting it into GLib.
template <class F>
bool call_guarded(const char* what, F&& action) noexcept;
void report_exception(const char* what) noexcept;

// What the event loop shares with request_exit() callers on other threads.
struct LoopState {
    std::mutex mutex;
    GMainLoop* loop = nullptr;  // set while run() runs
    bool exit_requested = false;
    int exit_code = 0;
};

// A key with its modifiers, as GTK accelerators name them.
struct KeyCombination {
    guint key = 0;
    GdkModifierType modifiers = static_cast<GdkModifierType>(0);
};

struct WindowRecord {
    GtkBackend* backend = nullptr;
    WindowId id = 0;
    GObjectPtr<GtkWindow> window;
    GtkWidget* layout = nullptr;    // vertical box: menu bar, then content (owned by the window)
    GtkWidget* content = nullptr;   // the area below the menu bar: the content area
    GtkWidget* stage = nullptr;     // overlay in the content area that holds the web views
    GtkWidget* menu_bar = nullptr;  // owned by layout; null without an application menu
    GObjectPtr<GtkAccelGroup> accel_group;
    // Accelerators that quit: they act before the page sees the key (gtk_keyboard.cpp).
    std::vector<KeyCombination> quit_keys;
    // The web view that had the keyboard focus last; it gets it back when the window is
    // made active without one.
    WebViewId focused_webview = 0;
    WindowEvents events;
    // The Window submenu of this window's menu bar, and the entries listing the windows.
    GtkWidget* window_menu = nullptr;
    std::vector<GtkWidget*> window_menu_entries;
    // A menu bar of the window's own, shown instead of the application's.
    std::optional<menu::MenuBar> own_menu;
    MenuEvents own_menu_events;
    GtkWidget* popup = nullptr;  // weak: the last context menu, cleared when it is destroyed

    std::string title;
    bool hidden_title = false;
    double width = 0, height = 0;  // requested content size, logical
    std::optional<double> min_width, min_height, max_width, max_height;
    bool minimizable = true, maximizable = true, closable = true;
    bool always_on_top = false;  // as asked, then as the window manager reports it
    bool skip_taskbar = false;
    bool ignore_cursor_events = false;
    bool cursor_visible = true;
    CursorIcon cursor_icon = CursorIcon::default_;
    std::optional<Theme> theme;  // none: the application's or the system's
    GObjectPtr<GtkCssProvider> background;
    // Kept as given; GTK 3 on X11 has no equivalent (see the notes in gtk_window_ops.cpp).
    bool title_bar_transparent = false;
    bool full_size_content_view = true;
    bool content_protected = false;
    bool shadow = true;
    std::optional<WindowEffects> effects;
    ProgressState progress;
    std::optional<std::string> badge_label;
    std::optional<std::int64_t> badge_count;

    // False while create_window runs: the shell learns of the window when it returns, so the
    // events GTK sends while showing it are only recorded, not reported.
    bool reporting = false;
    bool fullscreen = false;  // from window-state-event
    bool iconified = false;   // from window-state-event
    std::optional<PhysicalSize> last_size;
    std::optional<PhysicalPosition> last_position;
    std::optional<bool> last_focus;
    std::optional<Theme> last_theme;
    int last_scale = 1;
};

// State of one file drag that the web view intercepts.
struct DragState {
    GObjectPtr<GdkDragContext> context;  // the drag being intercepted
    bool entered = false;                // `enter` reported
    bool dropping = false;
    bool finished = false;   // drop reported; later data for it is ignored
    double x = 0, y = 0;     // last pointer position, logical
    guint leave_source = 0;  // idle that reports a leave unless a drop follows
};

struct WebViewRecord {
    GtkBackend* backend = nullptr;
    WebViewId id = 0;
    WindowId window = 0;
    GObjectPtr<WebKitWebView> view;
    GObjectPtr<WebKitUserContentManager> content_manager;
    std::vector<SchemeAttachment> schemes;
    std::function<void(std::string, PageDocument)> script_message;
    std::size_t max_script_message_bytes = 0;
    std::function<void(std::size_t, PageDocument)> script_message_dropped;
    // A function of the message handler's script context that gives a string's length, so that
    // an overlong message is refused before it is converted (made on first use).
    GObjectPtr<JSCValue> string_length;
    // The request bodies of this web view being read now, by scheme.
    std::map<std::string, std::shared_ptr<BodiesReading>, std::less<>> bodies_reading;
    // The committed document of the main frame, the one that posts messages until the next
    // commit: WebKit's "uri" is the address being loaded from the moment a load starts.
    PageDocument document;
    bool load_pending = false;  // a load started and has not committed or ended yet
    std::function<bool(const std::string&)> decide_navigation;
    std::function<void(const FileDrag&)> file_drag;
    DragState drag;
    std::optional<DataStoreId> data_store;
    std::string first_address;     // the address the view was made with
    std::string recovery_address;  // the document shown when the content process last died
    gint64 last_recovery = 0;   // monotonic time of the last such load; 0: none yet
    // Place in the window's content area, logical; no size: it stretches to the right and
    // bottom edges (auto-resize).
    LogicalPosition position;
    std::optional<LogicalSize> size;
    bool automated = false;  // the web view a WebDriver session drives
};

// One WebKit context: every web view with the same data folder and proxy shares it.
struct ContextRecord {
    GObjectPtr<WebKitWebContext> context;
    std::set<std::string> schemes;  // registered with WebKit
};

class GtkBackend final : public Platform {
public:
    explicit GtkBackend(GtkPlatformOptions options);
    ~GtkBackend() override;

    const GtkPlatformOptions& options() const { return options_; }
    // The options' tuning, else the shell's own.
    const WebContentTuning& web_content_tuning() const { return web_content_tuning_; }

    WindowRecord* find_window(WindowId id);
    WebViewRecord* find_webview(WebViewId id);
    WebViewRecord* find_webview(WebKitWebView* view);
    // The web view of the window that has the keyboard focus, else the one that had it last,
    // else its first one.
    WebViewRecord* webview_of(const WindowRecord& window);
    std::vector<WebViewRecord*> webviews_in(WindowId window);
    // The window that has the keyboard focus, if any.
    WindowRecord* active_window();
    // The first window made that is still open, if any.
    WindowRecord* first_window() { return windows_.empty() ? nullptr : windows_.begin()->second.get(); }

    // Window events (gtk_window.cpp).
    void on_window_destroyed(WindowRecord& window);
    void close_as_button(WindowRecord& window);
    void on_system_theme_changed();
    PhysicalSize content_size(const WindowRecord& window) const;
    void apply_wm_functions(WindowRecord& window);
    void apply_input_shape(WindowRecord& window);

    // The keyboard (gtk_keyboard.cpp): the page gets a key before the menu's accelerators,
    // and the window's keyboard focus stays on a web view.
    void watch_keyboard(WindowRecord& window);
    // Makes the new web view the window's focus widget when it asks for the focus or the
    // window has no web view holding it.
    void focus_new_webview(WebViewRecord& webview, bool take_focus);
    // GTK 3 has one dark-theme preference per process: a window's or the application's theme
    // sets it; none gives back the system's.
    void apply_theme_preference(std::optional<Theme> theme);
    void apply_background(WindowRecord& window, std::optional<Rgba> color);
    bool skips_taskbar(const WindowRecord& window) const { return window.skip_taskbar || dock_hidden_; }

    // Menus (gtk_menu.cpp).
    void install_menu_bar(WindowRecord& window);
    // Gives the group Ctrl+Q to quit unless an entry takes it; true when it did.
    bool keep_quit_shortcut(GtkAccelGroup* group);
    // Lists the open windows in every window's Window submenu.
    void refresh_window_menus();
    void run_menu_action(WindowId window, menu::StandardKind kind,
                         const std::optional<menu::AboutMetadata>& about,
                         const std::string& item_id);

    // Content process ends (gtk_recovery.cpp).
    void watch_content_process(WebViewRecord& webview);
    void on_content_process_ended(WebViewRecord& webview, const char* why);
    void reload_after_crash(WebViewRecord& webview);

    // Scheme requests (gtk_scheme.cpp).
    void dispatch_scheme_request(WebKitURISchemeRequest* request, const std::string& scheme);
    const SchemeAttachment* attachment_of(const WebViewRecord& webview,
                                          const std::string& scheme) const;
    void handle_scheme_request(const SchemeAttachment& attachment,
                               WebKitURISchemeRequest* request, SchemeRequest incoming);
    static SchemeResponse failure_response(const SchemeAttachment& attachment, int status,
                                           std::string_view message);

    // WebDriver automation (gtk_automation.cpp).
    bool claims_automation_view() const;
    void allow_automation(ContextRecord& context);
    void watch_automated_view(WebViewRecord& webview);
    // The automated web view for the session's first browsing context; null after that.
    WebKitWebView* hand_automated_view();
    void begin_automation_session(WebKitAutomationSession* session);
    void end_automation_session();

    // Runs `action` on a later turn of the loop, unless the backend is gone by then.
    void defer(std::function<void(GtkBackend&)> action);

protected:
    Result<int> run_impl(Task ready) override;
    void request_exit_impl(int code) override;
    void post_impl(Task task) override;

    Result<WindowId> create_window_impl(const WindowAttributes& attributes,
                                        WindowEvents events) override;
    Result<WebViewId> create_webview_impl(WindowId window, WebViewAttributes attributes) override;
    void request_close_impl(WindowId window) override;
    void destroy_window_impl(WindowId window) override;
    std::string window_title_impl(WindowId window) override;
    PhysicalSize inner_size_impl(WindowId window) override;
    PhysicalSize outer_size_impl(WindowId window) override;
    PhysicalPosition inner_position_impl(WindowId window) override;
    PhysicalPosition outer_position_impl(WindowId window) override;
    double scale_factor_impl(WindowId window) override;
    bool is_maximized_impl(WindowId window) override;
    bool is_resizable_impl(WindowId window) override;
    void set_maximized_impl(WindowId window, bool maximized) override;
    Theme window_theme_impl(WindowId window) override;
    bool window_state_impl(WindowId window, WindowState state) override;
    Result<void> set_window_flag_impl(WindowId window, WindowFlag flag, bool value) override;
    Result<void> window_action_impl(WindowId window, WindowAction action) override;
    void set_title_impl(WindowId window, std::string title) override;
    void set_theme_impl(WindowId window, std::optional<Theme> theme) override;
    void set_title_bar_impl(WindowId window, TitleBarProperties properties) override;
    void set_size_impl(WindowId window, LogicalSize size) override;
    void set_size_constraints_impl(WindowId window, SizeConstraints constraints) override;
    SizeConstraints size_constraints_impl(WindowId window) override;
    void set_position_impl(WindowId window, LogicalPosition position) override;
    void set_background_color_impl(WindowId window, std::optional<Rgba> color) override;
    void set_effects_impl(WindowId window, std::optional<WindowEffects> effects) override;
    Result<void> set_icon_impl(WindowId window, RgbaImage icon) override;
    void set_progress_bar_impl(WindowId window, ProgressState progress) override;
    void request_user_attention_impl(WindowId window, std::optional<AttentionType> type) override;
    Result<void> start_resize_dragging_impl(WindowId window, ResizeEdge edge) override;
    void set_badge_label_impl(WindowId window, std::optional<std::string> label) override;
    void set_badge_count_impl(WindowId window, std::optional<std::int64_t> count) override;
    void set_cursor_icon_impl(WindowId window, CursorIcon icon) override;
    void set_cursor_position_impl(WindowId window, LogicalPosition position) override;
    CursorPosition cursor_position_impl() override;
    std::vector<MonitorInfo> available_monitors_impl() override;
    std::optional<MonitorInfo> current_monitor_impl(WindowId window) override;
    std::optional<MonitorInfo> primary_monitor_impl() override;
    std::optional<MonitorInfo> monitor_from_point_impl(double x, double y) override;

    void evaluate_script_impl(WebViewId webview, std::string script) override;
    void evaluate_script_in_document_impl(WebViewId webview, DocumentGeneration document,
                                          std::string script) override;
    PageDocument webview_document_impl(WebViewId webview) override;
    PhysicalPosition webview_position_impl(WebViewId webview) override;
    PhysicalSize webview_size_impl(WebViewId webview) override;
    double webview_scale_factor_impl(WebViewId webview) override;
    void set_webview_position_impl(WebViewId webview, LogicalPosition position) override;
    void set_webview_size_impl(WebViewId webview, LogicalSize size) override;
    void set_webview_auto_resize_impl(WebViewId webview, bool auto_resize) override;
    void set_webview_zoom_impl(WebViewId webview, double zoom) override;
    void set_webview_focus_impl(WebViewId webview) override;
    void set_webview_visible_impl(WebViewId webview, bool visible) override;
    void set_webview_background_color_impl(WebViewId webview, std::optional<Rgba> color) override;
    void close_webview_impl(WebViewId webview) override;
    Result<void> reparent_webview_impl(WebViewId webview, WindowId window) override;
    void print_webview_impl(WebViewId webview) override;
    void clear_browsing_data_impl(WebViewId webview, Completion done) override;

    void set_application_visible_impl(bool visible) override;
    void set_application_theme_impl(std::optional<Theme> theme) override;
    void set_dock_visibility_impl(bool visible) override;
    std::vector<DataStoreId> data_store_identifiers_impl() override;
    Result<void> remove_data_store_impl(const DataStoreId& identifier) override;
    std::optional<std::string> standard_folder_impl(StandardFolder folder) override;

    Result<void> set_application_menu_impl(const menu::MenuBar& bar, MenuEvents events) override;
    Result<void> set_window_menu_impl(WindowId window, std::optional<menu::MenuBar> bar,
                                      MenuEvents events) override;
    Result<void> popup_menu_impl(WindowId window, const menu::Submenu& menu,
                                 std::optional<LogicalPosition> at, MenuEvents events) override;
    Result<void> check_shortcut_impl(const menu::Shortcut& shortcut) override;
    void show_about_impl(const menu::AboutMetadata& about) override;
    InstanceRole claim_single_instance_impl() override;

private:
    Result<ContextRecord*> context_for(const WebViewAttributes& attributes);
    GObjectPtr<WebKitWebsiteDataManager> persistent_data_manager(
        const WebViewAttributes& attributes) const;
    Result<void> register_scheme(ContextRecord& context, const std::string& scheme);
    void apply_size_hints(WindowRecord& window);
    void apply_webview_bounds(WebViewRecord& webview);
    // The folders of a data store: its website data and its cache.
    std::pair<std::string, std::string> data_store_folders(const DataStoreId& identifier) const;
    void detach_webview(WebViewRecord& webview);
    void retire(std::unique_ptr<WindowRecord> window, std::unique_ptr<WebViewRecord> webview);
    static gboolean reap_retired(gpointer self);

    GtkPlatformOptions options_;
    WebContentTuning web_content_tuning_ =
        options_.web_content.value_or(shell_web_content_tuning());
    std::shared_ptr<bool> lifetime_ = std::make_shared<bool>(true);
    std::shared_ptr<LoopState> loop_state_ = std::make_shared<LoopState>();

    WindowId next_window_id_ = 1;
    WebViewId next_webview_id_ = 1;
    std::map<WindowId, std::unique_ptr<WindowRecord>> windows_;
    std::map<WebViewId, std::unique_ptr<WebViewRecord>> webviews_;
    std::map<std::string, ContextRecord> contexts_;

    // Records of destroyed windows, freed from an idle: a signal handler of the window may
    // still be on the stack when it goes.
    std::vector<std::unique_ptr<WindowRecord>> retired_windows_;
    std::vector<std::unique_ptr<WebViewRecord>> retired_webviews_;
    guint reap_source_ = 0;

    std::optional<menu::MenuBar> menu_;
    MenuEvents menu_events_;
    GtkWidget* about_dialog_ = nullptr;  // weak: cleared when the dialog is destroyed
    gulong theme_handlers_[2] = {0, 0};

    // WebDriver automation: whether its web view was made, the session driving it, and
    // whether the session has it.
    bool automation_view_made_ = false;
    GObjectPtr<WebKitAutomationSession> automation_session_;
    bool automation_view_handed_ = false;

    // The application as a whole.
    GObjectPtr<GApplication> instance_;  // registered on the session bus, when there is one
    std::optional<Theme> application_theme_;
    std::optional<bool> system_prefers_dark_;  // taken before the first theme override
    bool dock_hidden_ = false;
    std::vector<WindowId> iconified_by_hide_;
};

template <class F>
bool call_guarded(const char* what, F&& action) noexcept {
    try {
        std::forward<F>(action)();
        return true;
    } catch (...) {
        report_exception(what);
        return false;
    }
}

// Pieces shared between files.
Theme system_theme();
double scale_of(GtkWidget* widget);
// The height of the window's menu bar, logical; 0 without one.
int menu_bar_height(const WindowRecord& window);
std::string origin_of(const std::string& address);

// Dialogs (gtk_dialogs.cpp).
void ask_capture_permission(GtkWindow* parent, WebKitUserMediaPermissionRequest* request,
                            const std::string& origin, const std::string& application_name);
void run_file_chooser(GtkWindow* parent, WebKitFileChooserRequest* request);
GtkWidget* make_about_dialog(const menu::AboutMetadata& about, const std::string& fallback_name);

// Clears the variables that make WebKit open its remote inspector (gtk_automation.cpp).
void close_remote_inspector();

// File drops (gtk_drag.cpp).
void intercept_file_drops(WebViewRecord& webview);
void stop_intercepting_file_drops(WebViewRecord& webview);

// Displays (gtk_monitors.cpp).
GdkMonitor* monitor_of(GtkWindow* window);

// Menu texts (gtk_menu.cpp).
std::string mnemonic_label(const std::string& stored_title);
// Destroys the window's context menu, if it shows one.
void drop_popup(WindowRecord& window);

}  // namespace shell::platform::gtk
