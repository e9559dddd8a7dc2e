#pragma once

// What the shell asks of the operating system: the event loop, windows, web views, menus and
// dialogs. One real backend (platform/gtk) and a fake one for unit tests implement it.
//
// Thread rule: the thread that creates the Platform is the main thread. Every method must be
// called on it, except post(), post_and_wait() and request_exit(), which any thread may call.
// The public methods check the rule once and then call the backend's *_impl.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/menu/menu_model.hpp"

namespace shell::platform {

using WindowId = std::uint64_t;
using WebViewId = std::uint64_t;
using Task = std::function<void()>;

enum class Theme { light, dark };

// The user's and the session's standard folders, as the desktop configures them.
enum class StandardFolder {
    home,
    desktop,
    documents,
    downloads,
    music,
    pictures,
    public_share,
    videos,
    cache,
    config,
    data,
    state,
    temporary,
    executable_folder,  // the folder that holds the running program
    // The program's read-only resources: its folder under the install prefix's share folder
    // when it is installed there, else (a build tree) the folder that holds the program.
    resources,
};

struct Rgba {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct PhysicalSize {
    std::uint32_t width = 0, height = 0;
    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

struct CursorPosition {
    double x = 0, y = 0;
};

struct MonitorInfo {
    std::optional<std::string> name;
    PhysicalSize size;
    PhysicalPosition position;
    PhysicalPosition work_area_position;
    PhysicalSize work_area_size;
    double scale_factor = 1.0;
};

struct LogicalSize {
    double width = 0, height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct LogicalPosition {
    double x = 0, y = 0;
    friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

// A size or position as the page gives it: whole physical pixels or logical units.
using Size = std::variant<PhysicalSize, LogicalSize>;
using Position = std::variant<PhysicalPosition, LogicalPosition>;

// Limits of a window's content size, logical; none: no limit in that dimension.
struct SizeConstraints {
    std::optional<double> min_width, min_height, max_width, max_height;
    friend bool operator==(const SizeConstraints&, const SizeConstraints&) = default;
};

// A web view's place inside its window's content area, logical.
struct LogicalRect {
    LogicalPosition position;
    LogicalSize size;
    friend bool operator==(const LogicalRect&, const LogicalRect&) = default;
};

// Window states the shell asks for.
enum class WindowState {
    fullscreen,
    minimized,
    maximized,
    focused,
    decorated,
    resizable,
    maximizable,
    minimizable,
    closable,
    visible,
    enabled,
    always_on_top,
};

// Window settings that are switched on or off.
enum class WindowFlag {
    always_on_bottom,
    always_on_top,
    closable,
    content_protected,
    cursor_grab,
    cursor_visible,
    decorations,
    enabled,
    focusable,
    fullscreen,
    ignore_cursor_events,
    maximizable,
    minimizable,
    resizable,
    shadow,
    simple_fullscreen,
    skip_taskbar,
    visible_on_all_workspaces,
};

// Window operations that take no value.
enum class WindowAction {
    center,
    hide,
    show,
    maximize,
    unmaximize,
    minimize,
    unminimize,
    focus,
    toggle_maximize,
    start_dragging,
};

// The two properties a title-bar style sets.
struct TitleBarProperties {
    bool transparent = false;
    bool full_size_content_view = true;  // the content extends under the whole window frame
    friend bool operator==(const TitleBarProperties&, const TitleBarProperties&) = default;
};

enum class CursorIcon {
    default_,
    crosshair,
    hand,
    arrow,
    move,
    text,
    wait,
    help,
    progress,
    not_allowed,
    context_menu,
    cell,
    vertical_text,
    alias,
    copy,
    no_drop,
    grab,
    grabbing,
    all_scroll,
    zoom_in,
    zoom_out,
    e_resize,
    n_resize,
    ne_resize,
    nw_resize,
    s_resize,
    se_resize,
    sw_resize,
    w_resize,
    ew_resize,
    ns_resize,
    nesw_resize,
    nwse_resize,
    col_resize,
    row_resize,
};

enum class ResizeEdge { east, north, north_east, north_west, south, south_east, south_west, west };

enum class AttentionType { critical, informational };

enum class ProgressStatus { none, normal, indeterminate, paused, error };

struct ProgressState {
    std::optional<ProgressStatus> status;
    std::optional<std::uint64_t> progress;  // percent, 0..100
    friend bool operator==(const ProgressState&, const ProgressState&) = default;
};

// An image as rows of RGBA bytes, top row first: width * height * 4 bytes.
struct RgbaImage {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0, height = 0;
};

// Background materials of a window.
enum class Effect {
    appearance_based,
    light,
    dark,
    medium_light,
    ultra_dark,
    titlebar,
    selection,
    menu,
    popover,
    sidebar,
    header_view,
    sheet,
    window_background,
    hud_window,
    full_screen_ui,
    tooltip,
    content_background,
    under_window_background,
    under_page_background,
    mica,
    mica_dark,
    mica_light,
    tabbed,
    tabbed_dark,
    tabbed_light,
    blur,
    acrylic,
};

enum class EffectState { follows_window_active_state, active, inactive };

struct WindowEffects {
    std::vector<Effect> effects;
    std::optional<EffectState> state;
    std::optional<double> radius;
    std::optional<Rgba> color;
    friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

// Names a website data store (cookies, storage, caches) of web views.
using DataStoreId = std::array<std::uint8_t, 16>;

// Finishes an operation that completes later, on the main thread.
using Completion = std::function<void(Result<void>)>;

// Everything a native window is created from; sizes are logical pixels.
struct WindowAttributes {
    std::string title;
    double width = 800, height = 600;
    std::optional<double> min_width, min_height, max_width, max_height;
    std::optional<double> x, y;  // used only when both are given
    bool center = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool focus = true;
    bool focusable = true;
    bool visible = true;
    bool decorations = true;
    bool transparent = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    bool shadow = true;
    std::optional<Theme> theme;  // none: follow the system
    bool title_bar_transparent = false;
    bool full_size_content_view = true;
    bool hidden_title = false;
    std::optional<Rgba> background_color;
    std::optional<WindowId> parent;
};

// Native window events, delivered on the main thread.
struct WindowEvents {
    // The user (or a close-window menu item) asked to close the window. Return true to let it
    // close; false keeps it open.
    std::function<bool()> close_requested;
    std::function<void()> destroyed;
    std::function<void(PhysicalSize)> resized;
    std::function<void(PhysicalPosition)> moved;
    std::function<void(bool focused)> focus_changed;
    std::function<void(double scale_factor, PhysicalSize)> scale_changed;
    std::function<void(Theme)> theme_changed;
};

struct UserScript {
    std::string source;
    bool main_frame_only = true;
    // The script world it runs in: empty for the page's own; any other name is a world of
    // its own, whose globals page code never sees (the document's nodes are shared).
    std::string world;
};

struct Header {
    std::string name;
    std::string value;
    friend bool operator==(const Header&, const Header&) = default;
};

using DocumentGeneration = std::uint64_t;

struct SchemeRequest {
    std::string method;
    std::string uri;
    std::vector<Header> headers;
    std::vector<std::uint8_t> body;  // complete: a body that could not be read whole never arrives
    // The generation of the web view's committed main-frame document when the request arrived:
    // the document that sent it (see DocumentGeneration below). 0 before the first commit.
    DocumentGeneration sender_document = 0;
};

struct SchemeResponse {
    int status = 200;
    std::vector<Header> headers;
    std::vector<std::uint8_t> body;
};

// Finishes one scheme request. One-shot, callable from any thread: the backend completes the
// request on the main thread. Dropping it unused leaves the request unanswered.
using SchemeResponder = std::function<void(SchemeResponse)>;
using SchemeHandler = std::function<void(SchemeRequest, SchemeResponder)>;

// What the backend answers by itself, when a request never reaches the handler (a body over
// the limit or unreadable, a handler that threw): a status and a message.
using SchemeFailureAnswer = std::function<SchemeResponse(int status, std::string_view message)>;

// A request closed unanswered, as a failed load: the page's fetch rejects as it does for any
// request that the web view refuses.
struct FailedLoad {};
// What becomes of a request judged by its head (method, address, headers) before its body is
// read: nothing (read the body, then hand the request to the handler), an answer now, or a
// failed load. Neither of the last two reads the body.
using HeadVerdict = std::variant<std::monostate, SchemeResponse, FailedLoad>;
using SchemeHeadScreen = std::function<HeadVerdict(const SchemeRequest& head)>;

struct SchemeAttachment {
    std::string scheme;
    SchemeHandler handler;
    // A request whose body is longer is refused with 413 before the handler sees it.
    std::size_t max_body_bytes = 64 * 1024 * 1024;
    // The bodies of this scheme that one web view has being read at one time, together: a
    // request whose body would pass it is refused with 503, and the rest is not read.
    std::size_t max_bodies_reading_bytes = 256 * 1024 * 1024;
    // Judges each request by its head first, when given; the body is read only if it says so.
    SchemeHeadScreen screen_head;
    // Builds the backend's own answers, so they carry the scheme's usual headers; without it
    // they are plain text.
    SchemeFailureAnswer failure_answer;
};

enum class DragKind { enter, over, drop, leave };

struct FileDrag {
    DragKind kind = DragKind::enter;
    std::vector<std::string> paths;  // absolute paths; empty for over and leave
    double x = 0, y = 0;             // physical pixels, relative to the web view
};

// One document of a web view's main frame. The generation counts documents: every committed
// load starts a new one; a same-document navigation (fragment, history.pushState) keeps it and
// only changes the address.

struct PageDocument {
    std::string address;  // empty before the first document commits
    DocumentGeneration generation = 0;
};

struct WebViewAttributes {
    std::string url;  // the resolved address to load
    std::optional<std::string> user_agent;
    std::vector<UserScript> scripts;          // document start, in this order
    std::vector<SchemeAttachment> schemes;    // attached in this order
    bool drag_drop_enabled = true;
    bool incognito = false;
    bool javascript_disabled = false;
    bool devtools = false;
    bool zoom_hotkeys_enabled = false;
    // Takes its window's keyboard focus when made; without it, only a window where no other
    // web view holds the focus gives it the focus.
    bool focus = true;
    std::optional<Rgba> background_color;
    std::optional<std::string> data_directory;
    std::optional<std::string> proxy_url;
    // A data store of its own (used when no data_directory is given).
    std::optional<DataStoreId> data_store_identifier;
    // Where the web view sits in its window's content area; none: it fills the area and
    // follows its size.
    std::optional<LogicalRect> bounds;

    // A text posted to the "ipc" message handler, with the document of the main frame that was
    // committed when it was posted: the address of the load in progress never counts.
    std::function<void(std::string text, PageDocument sender)> script_message;
    // A text longer than this (in UTF-16 code units as the page counts, or in UTF-8 bytes) is
    // dropped unread: script_message never sees it, script_message_dropped is told its length.
    std::size_t max_script_message_bytes = 64 * 1024 * 1024;
    std::function<void(std::size_t length, PageDocument sender)> script_message_dropped;
    // The script world whose scripts see the "ipc" message handler; empty: the page's own,
    // where the page code of every frame, sub-frames included, can post to it.
    std::string message_handler_world;
    // Every navigation of the main frame or a sub-frame: true allows it.
    std::function<bool(const std::string& address)> decide_navigation;
    // Files dragged over the web view (only when drag_drop_enabled).
    std::function<void(const FileDrag&)> file_drag;
};

enum class EditCommand { undo, redo, cut, copy, paste, select_all };

// What a start of the program is: the one instance of the application, or a second start
// that handed over to the instance already running.
enum class InstanceRole { primary, handed_over };

// Handlers the shell gives for menu activations. Standard items act by themselves; only items
// of page-made menus reach the shell, as their ids.
struct MenuEvents {
    std::function<void(const std::string& item_id)> activated;
    // A check entry that the user toggled, with its new state; comes before `activated`.
    std::function<void(const std::string& item_id, bool checked)> check_toggled;
};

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
