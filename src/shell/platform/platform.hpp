#pragma once

// What the shell asks of the operating system: the event loop, windows, web views, menus and
// dialogs. One real backend (platform/gtk) and a fake one for unit tests implement it.
//
// Thread rule: the thread that creates the Platform is the main thread. Every method must be
// called on it, except post(), post_and_wait() and request_exit(), which any thread may call.
// The public methods check the rule once and then call the backend's *_impl.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/menu/menu_model.hpp"

namespace shell::platform {

using WindowId = std::uint64_t;
using WebViewId = std::uint64_t;
using Task = std::function<void()>;

enum class Theme { light, dark };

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
};

struct Header {
    std::string name;
    std::string value;
    friend bool operator==(const Header&, const Header&) = default;
};

struct SchemeRequest {
    std::string method;
    std::string uri;
    std::vector<Header> headers;
    std::vector<std::uint8_t> body;  // complete: a body that could not be read whole never arrives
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

struct SchemeAttachment {
    std::string scheme;
    SchemeHandler handler;
    // A request whose body is longer is refused with 413 before the handler sees it.
    std::size_t max_body_bytes = 64 * 1024 * 1024;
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
using DocumentGeneration = std::uint64_t;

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
    std::optional<Rgba> background_color;
    std::optional<std::string> data_directory;
    std::optional<std::string> proxy_url;

    // A text posted to the "ipc" message handler, with the document of the main frame that was
    // committed when it was posted: the address of the load in progress never counts.
    std::function<void(std::string text, PageDocument sender)> script_message;
    // Every navigation of the main frame or a sub-frame: true allows it.
    std::function<bool(const std::string& address)> decide_navigation;
    // Files dragged over the web view (only when drag_drop_enabled).
    std::function<void(const FileDrag&)> file_drag;
};

enum class EditCommand { undo, redo, cut, copy, paste, select_all };

// Handlers the shell gives for menu activations. Standard items act by themselves; only items
// of page-made menus reach the shell, as their ids.
struct MenuEvents {
    std::function<void(const std::string& item_id)> activated;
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

    // Web views.
    void evaluate_script(WebViewId webview, std::string script);
    // Evaluates only while the web view still shows that document; otherwise drops the script.
    void evaluate_script_in_document(WebViewId webview, DocumentGeneration document,
                                     std::string script);
    // The committed document of the web view's main frame.
    PageDocument webview_document(WebViewId webview);

    // Menus and dialogs.
    Result<void> set_application_menu(const menu::MenuBar& bar, MenuEvents events);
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

    virtual void evaluate_script_impl(WebViewId webview, std::string script) = 0;
    virtual void evaluate_script_in_document_impl(WebViewId webview, DocumentGeneration document,
                                                  std::string script) = 0;
    virtual PageDocument webview_document_impl(WebViewId webview) = 0;

    virtual Result<void> set_application_menu_impl(const menu::MenuBar& bar,
                                                   MenuEvents events) = 0;
    virtual void show_about_impl(const menu::AboutMetadata& about) = 0;

private:
    void require_main_thread(const char* operation) const;

    std::thread::id main_thread_;
};

}  // namespace shell::platform
