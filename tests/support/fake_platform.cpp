/*
 * Plays the part of the operating system in tests: windows and web views are plain records in
 * maps, and nothing is drawn. Setters typically add a line to `calls` and change a record, and
 * getters answer from the same records, so a test can check either the order of calls or the state
 * they left. run_impl is the event loop; it takes tasks from a queue that other threads may fill
 * under the mutex. Closing only marks a record, so its id can still be looked up. Fields such as
 * fail_create_window, scale and monitors let a test decide the answers.
 */
#include "support/fake_platform.hpp"

#include <algorithm>
#include <chrono>
#include <sstream>

namespace shell::testing {

using namespace std::chrono_literals;

// Calls ready on the calling thread before the loop starts, then runs queued tasks one at a time
// on that same thread. It ends with the requested exit code, or with idle_exit_code when nothing
// is left to do and no idle hook is set.
Result<int> FakePlatform::run_impl(platform::Task ready) {
    calls.push_back("run");
    ready();
    for (;;) {
        platform::Task task;
        {
            // The lock covers only the queue and is released before the task runs. post_impl and
            // request_exit_impl take the same mutex, so a task that posts another would deadlock
            // if it ran under it.
            std::unique_lock lock(mutex_);
            // Tasks from other threads may still be on their way; wait a little for them.
            wake_.wait_for(lock, 20ms, [&] { return exit_code_ || !tasks_.empty(); });
            // The exit code is returned only once the queue is empty. After request_exit_impl(3)
            // with two tasks waiting, both still run and then 3 is returned.
            if (exit_code_ && tasks_.empty()) return *exit_code_;
            if (!tasks_.empty()) {
                // Taken from the front while posts go to the back, so tasks run in the order they
                // were posted.
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
        }
        if (task) {
            task();
            continue;
        }
        if (exit_code_) continue;
        // Reached after 20 ms without a task. Without a hook the loop ends here, so a test that
        // never requests an exit still finishes. With one, the hook runs on each idle round and
        // has to request the exit at some point, or the loop goes on.
        if (!on_idle) return idle_exit_code;
        on_idle(*this);
    }
}

// The first code wins: requests for 1 and then 2 make the loop return 1. The notification ends the
// loop's wait early.
void FakePlatform::request_exit_impl(int code) {
    std::lock_guard lock(mutex_);
    if (!exit_code_) exit_code_ = code;
    wake_.notify_all();
}

// May be called from another thread. The task is only queued here and runs later, inside run_impl.
void FakePlatform::post_impl(platform::Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    wake_.notify_all();
}

Result<platform::WindowId> FakePlatform::create_window_impl(
    const platform::WindowAttributes& attributes, platform::WindowEvents events) {
    // Recorded before the scripted failure is looked at, so a refused attempt shows up in `calls`
    // too.
    calls.push_back("create_window " + attributes.title);
    if (fail_create_window) return fail(*fail_create_window);
    // Windows and web views draw on the same counter, so one number never names both.
    const auto id = next_id_++;
    Window window{.attributes = attributes, .events = std::move(events),
                  .maximized = attributes.maximized};
    using platform::WindowFlag;
    // Each flag gets a starting value, because the getters read with at(), which throws for a
    // missing key. Flags without an attribute of their own, such as enabled and cursor_visible,
    // get a fixed one. A new flag that is read this way needs a line here.
    window.flags = {
        {WindowFlag::always_on_bottom, attributes.always_on_bottom},
        {WindowFlag::always_on_top, attributes.always_on_top},
        {WindowFlag::closable, attributes.closable},
        {WindowFlag::content_protected, attributes.content_protected},
        {WindowFlag::cursor_grab, false},
        {WindowFlag::cursor_visible, true},
        {WindowFlag::decorations, attributes.decorations},
        {WindowFlag::enabled, true},
        {WindowFlag::focusable, attributes.focusable},
        {WindowFlag::fullscreen, attributes.fullscreen},
        {WindowFlag::ignore_cursor_events, false},
        {WindowFlag::maximizable, attributes.maximizable},
        {WindowFlag::minimizable, attributes.minimizable},
        {WindowFlag::resizable, attributes.resizable},
        {WindowFlag::shadow, attributes.shadow},
        {WindowFlag::simple_fullscreen, false},
        {WindowFlag::skip_taskbar, attributes.skip_taskbar},
        {WindowFlag::visible_on_all_workspaces, attributes.visible_on_all_workspaces},
    };
    // A window starts focused only if it is visible, asks for focus and can take it. Other windows
    // keep their own focused mark, so several may have it at once.
    window.focused = attributes.visible && attributes.focus && attributes.focusable;
    window.constraints = {attributes.min_width, attributes.min_height, attributes.max_width,
                          attributes.max_height};
    window.title_bar = {attributes.title_bar_transparent, attributes.full_size_content_view};
    windows[id] = std::move(window);
    return id;
}

// A scripted failure comes first, then the check of the window; an unknown window and a destroyed
// one give the same error.
Result<platform::WebViewId> FakePlatform::create_webview_impl(
    platform::WindowId window, platform::WebViewAttributes attributes) {
    calls.push_back("create_webview " + attributes.url);
    if (fail_create_webview) return fail(*fail_create_webview);
    if (!windows.contains(window) || windows.at(window).destroyed)
        return fail("failed to create webview: the window does not exist");
    const auto id = next_id_++;
    // The first document commits at once, at the address the web view loads.
    platform::PageDocument first{attributes.url, 1};
    // Has to be read before the attributes are moved into the record. A web view created without
    // bounds fills its window and follows its size.
    const bool fills = !attributes.bounds;
    webviews[id] = WebView{.window = window, .attributes = std::move(attributes),
                           .document = std::move(first), .auto_resize = fills};
    return id;
}

// Takes the same path as a close requested by the program, so the handler can refuse here too.
void FakePlatform::click_close(platform::WindowId window) { request_close_impl(window); }

// Asks the window's close_requested handler first: true, or no handler at all, destroys the
// window, and false keeps it open. An id that was never created throws from at().
void FakePlatform::request_close_impl(platform::WindowId window) {
    calls.push_back("request_close");
    auto& record = windows.at(window);
    if (record.destroyed) return;
    if (!record.events.close_requested || record.events.close_requested()) {
        destroy_window_impl(window);
    }
}

// Destroys without asking the close_requested handler. A second call is recorded but does nothing
// more, so the destroyed event is sent at most once per window.
void FakePlatform::destroy_window_impl(platform::WindowId window) {
    calls.push_back("destroy_window");
    auto& record = windows.at(window);
    if (record.destroyed) return;
    // The window is marked and its web views are closed before the event goes out. The handler
    // thus sees the final state, and a nested call for the same window returns early.
    record.destroyed = true;
    for (auto& [id, webview] : webviews) {
        if (webview.window == window) webview.closed = true;
    }
    if (record.events.destroyed) record.events.destroyed();
}

// Skips destroyed windows, so a title may be used again. If several open windows share it, the
// first in map order is returned.
std::optional<platform::WindowId> FakePlatform::window_titled(const std::string& title) const {
    for (const auto& [id, record] : windows) {
        if (record.attributes.title == title && !record.destroyed) return id;
    }
    return std::nullopt;
}

std::size_t FakePlatform::open_window_count() const {
    std::size_t count = 0;
    for (const auto& [id, record] : windows) count += record.destroyed ? 0 : 1;
    return count;
}

std::string FakePlatform::window_title_impl(platform::WindowId window) {
    return windows.at(window).attributes.title;
}

// Attributes hold logical units and the result is physical. The cast drops the fraction: a width
// of 801 at scale 1.25 is 1001.25 and gives 1001.
platform::PhysicalSize FakePlatform::inner_size_impl(platform::WindowId window) {
    const auto& a = windows.at(window).attributes;
    return {static_cast<std::uint32_t>(a.width * scale), static_cast<std::uint32_t>(a.height * scale)};
}

// These windows have no frame, so outer and inner size are equal, and so are the two positions
// below.
platform::PhysicalSize FakePlatform::outer_size_impl(platform::WindowId window) {
    return inner_size_impl(window);
}

platform::PhysicalPosition FakePlatform::inner_position_impl(platform::WindowId window) {
    return outer_position_impl(window);
}

// A coordinate that was never set counts as 0.
platform::PhysicalPosition FakePlatform::outer_position_impl(platform::WindowId window) {
    const auto& a = windows.at(window).attributes;
    return {static_cast<std::int32_t>(a.x.value_or(0) * scale),
            static_cast<std::int32_t>(a.y.value_or(0) * scale)};
}

double FakePlatform::scale_factor_impl(platform::WindowId) { return scale; }

bool FakePlatform::is_maximized_impl(platform::WindowId window) {
    return windows.at(window).maximized;
}

bool FakePlatform::is_resizable_impl(platform::WindowId window) {
    return windows.at(window).flags.at(platform::WindowFlag::resizable);
}

// Recorded without the window id, unlike the maximize action of window_action_impl, which changes
// the same field.
void FakePlatform::set_maximized_impl(platform::WindowId window, bool maximized) {
    calls.push_back(maximized ? "maximize" : "unmaximize");
    windows.at(window).maximized = maximized;
}

// Nothing is executed; the script is kept in order for the test to read. An unknown web view
// throws.
void FakePlatform::evaluate_script_impl(platform::WebViewId webview, std::string script) {
    webviews.at(webview).evaluated.push_back(std::move(script));
}

// Keeps the script only if the web view still shows the document it was meant for. After
// commit_document has moved the generation from 1 to 2, a script for 1 is dropped silently, and so
// is one for an unknown web view.
void FakePlatform::evaluate_script_in_document_impl(platform::WebViewId webview,
                                                    platform::DocumentGeneration document,
                                                    std::string script) {
    auto found = webviews.find(webview);
    if (found == webviews.end() || found->second.document.generation != document) return;
    found->second.evaluated.push_back(std::move(script));
}

platform::PageDocument FakePlatform::webview_document_impl(platform::WebViewId webview) {
    return webviews.at(webview).document;
}

// Acts as a finished navigation. The generation rises even when the address stays the same, so a
// reload also cuts off scripts meant for the previous document.
void FakePlatform::commit_document(platform::WebViewId webview, const std::string& address) {
    auto& document = webviews.at(webview).document;
    document.address = address;
    ++document.generation;
}

// Delivers text as if the current document had posted it; without a handler it is dropped.
void FakePlatform::post_message(platform::WebViewId webview, const std::string& text) {
    const auto& view = webviews.at(webview);
    if (view.attributes.script_message) view.attributes.script_message(text, view.document);
}

Result<void> FakePlatform::set_application_menu_impl(const menu::MenuBar& bar,
                                                     platform::MenuEvents events) {
    calls.push_back("set_application_menu");
    // A scripted failure leaves both the previous menu and the previous handlers in place.
    if (fail_set_application_menu) return fail(*fail_set_application_menu);
    application_menu = bar;
    menu_events = std::move(events);
    return {};
}

Result<void> FakePlatform::set_window_menu_impl(platform::WindowId window,
                                                std::optional<menu::MenuBar> bar,
                                                platform::MenuEvents events) {
    // Checked before recording, so a call for a missing window leaves no line, unlike a refused
    // create_window_impl.
    if (!windows.contains(window) || windows.at(window).destroyed) return fail("window not found");
    calls.push_back("set_window_menu " + std::to_string(window));
    if (bar)
        window_menus[window] = std::move(*bar);
    else
        window_menus.erase(window);
    // One slot serves the application menu, the window menus and the popups: the handlers given
    // last replace the earlier ones, also when a window menu is removed.
    menu_events = std::move(events);
    return {};
}

// Returns at once instead of waiting for a choice. The menu and its position are kept so that a
// test can inspect them.
Result<void> FakePlatform::popup_menu_impl(platform::WindowId window, const menu::Submenu& menu,
                                           std::optional<platform::LogicalPosition> at,
                                           platform::MenuEvents events) {
    if (!windows.contains(window) || windows.at(window).destroyed) return fail("window not found");
    calls.push_back("popup_menu " + std::to_string(window));
    popups.push_back(Popup{window, menu, at});
    menu_events = std::move(events);
    return {};
}

// Refuses exactly one key, which the test sets; the check itself is not recorded.
Result<void> FakePlatform::check_shortcut_impl(const menu::Shortcut& shortcut) {
    if (shortcut.key == refused_shortcut_key) return fail("the key cannot be bound");
    return {};
}

namespace {

// Indexed by the enumerator's value, so the names must stand in the order in which WindowFlag
// declares them, and a new flag needs its name at the same place.
const char* flag_name(platform::WindowFlag flag) {
    static constexpr const char* names[] = {
        "always_on_bottom", "always_on_top", "closable", "content_protected", "cursor_grab",
        "cursor_visible", "decorations", "enabled", "focusable", "fullscreen",
        "ignore_cursor_events", "maximizable", "minimizable", "resizable", "shadow",
        "simple_fullscreen", "skip_taskbar", "visible_on_all_workspaces"};
    return names[static_cast<int>(flag)];
}

// The same rule holds for WindowAction and these names.
const char* action_name(platform::WindowAction action) {
    static constexpr const char* names[] = {"center",   "hide",       "show",
                                            "maximize", "unmaximize", "minimize",
                                            "unminimize", "focus",    "toggle_maximize",
                                            "start_dragging"};
    return names[static_cast<int>(action)];
}

std::string color_text(const std::optional<platform::Rgba>& color) {
    if (!color) return "none";
    return std::to_string(color->red) + "," + std::to_string(color->green) + "," +
           std::to_string(color->blue) + "," + std::to_string(color->alpha);
}

// Stream formatting drops trailing zeros: 800.0 becomes "800", where std::to_string would give
// "800.000000". It keeps six significant digits, so 1234567 becomes "1.23457e+06".
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// Throws for an id that was never created, but does not look at the destroyed mark, so the record
// of a closed window is returned as well.
FakePlatform::Window& FakePlatform::live_window(platform::WindowId window) {
    return windows.at(window);
}

// Builds lines such as "set_size 1 800x600"; without a detail there is no trailing space. The web
// view setters use it too and pass their own id. Tests compare these texts, so the format matters.
void FakePlatform::record(std::string call, platform::WindowId window, const std::string& detail) {
    call += " " + std::to_string(window);
    if (!detail.empty()) call += " " + detail;
    calls.push_back(std::move(call));
}

platform::Theme FakePlatform::window_theme_impl(platform::WindowId window) {
    // The window's own theme comes first, then the application's, then the system's. A window
    // without one under a dark application theme reports dark.
    return live_window(window).attributes.theme.value_or(application_theme.value_or(system_theme));
}

bool FakePlatform::window_state_impl(platform::WindowId window, platform::WindowState state) {
    using platform::WindowFlag;
    using platform::WindowState;
    const Window& w = live_window(window);
    // The state is spread over three places: the flags, separate fields for minimized, maximized
    // and focused, and the visible attribute. Each case must read where the matching setter
    // writes.
    switch (state) {
        case WindowState::fullscreen: return w.flags.at(WindowFlag::fullscreen);
        case WindowState::minimized: return w.minimized;
        case WindowState::maximized: return w.maximized;
        case WindowState::focused: return w.focused;
        case WindowState::decorated: return w.flags.at(WindowFlag::decorations);
        case WindowState::resizable: return w.flags.at(WindowFlag::resizable);
        case WindowState::maximizable: return w.flags.at(WindowFlag::maximizable);
        case WindowState::minimizable: return w.flags.at(WindowFlag::minimizable);
        case WindowState::closable: return w.flags.at(WindowFlag::closable);
        case WindowState::visible: return w.attributes.visible;
        case WindowState::enabled: return w.flags.at(WindowFlag::enabled);
        case WindowState::always_on_top: return w.flags.at(WindowFlag::always_on_top);
    }
    return false;
}

Result<void> FakePlatform::set_window_flag_impl(platform::WindowId window,
                                                platform::WindowFlag flag, bool value) {
    record("set_window_flag", window, std::string(flag_name(flag)) + (value ? " true" : " false"));
    // Only the flag changes. Making a window unfocusable, for example, does not take its focus
    // away.
    live_window(window).flags[flag] = value;
    return {};
}

Result<void> FakePlatform::window_action_impl(platform::WindowId window,
                                              platform::WindowAction action) {
    using platform::WindowAction;
    record("window_action", window, action_name(action));
    Window& w = live_window(window);
    // Each action touches one field, so a window can be minimized and maximized together, and
    // showing it does not focus it. Centering and dragging are only recorded.
    switch (action) {
        case WindowAction::hide: w.attributes.visible = false; break;
        case WindowAction::show: w.attributes.visible = true; break;
        case WindowAction::maximize: w.maximized = true; break;
        case WindowAction::unmaximize: w.maximized = false; break;
        case WindowAction::toggle_maximize: w.maximized = !w.maximized; break;
        case WindowAction::minimize: w.minimized = true; break;
        case WindowAction::unminimize: w.minimized = false; break;
        case WindowAction::focus: w.focused = true; break;
        case WindowAction::center:
        case WindowAction::start_dragging: break;
    }
    return {};
}

void FakePlatform::set_title_impl(platform::WindowId window, std::string title) {
    // Recorded first, because the next statement moves the title away. window_titled finds the
    // window under its new title from then on.
    record("set_title", window, title);
    live_window(window).attributes.title = std::move(title);
}

void FakePlatform::set_theme_impl(platform::WindowId window, std::optional<platform::Theme> theme) {
    record("set_theme", window,
           !theme ? "none" : *theme == platform::Theme::dark ? "dark" : "light");
    // No value clears the window's own theme, so the application or system theme applies again.
    live_window(window).attributes.theme = theme;
}

void FakePlatform::set_title_bar_impl(platform::WindowId window,
                                      platform::TitleBarProperties properties) {
    record("set_title_bar", window,
           std::string(properties.transparent ? "transparent" : "opaque") +
               (properties.full_size_content_view ? " full" : " inset"));
    live_window(window).title_bar = properties;
}

// Stores logical units and ignores the size constraints. At scale 2, setting 400x300 is recorded
// as "400x300" while inner_size_impl then gives 800 by 600.
void FakePlatform::set_size_impl(platform::WindowId window, platform::LogicalSize size) {
    record("set_size", window, number(size.width) + "x" + number(size.height));
    auto& a = live_window(window).attributes;
    a.width = size.width;
    a.height = size.height;
}

void FakePlatform::set_size_constraints_impl(platform::WindowId window,
                                             platform::SizeConstraints constraints) {
    // A missing limit is written as "-": a minimum of 200 by 100 without a maximum reads "200x100
    // -x-".
    auto text = [](std::optional<double> v) { return v ? number(*v) : std::string("-"); };
    record("set_size_constraints", window,
           text(constraints.min_width) + "x" + text(constraints.min_height) + " " +
               text(constraints.max_width) + "x" + text(constraints.max_height));
    live_window(window).constraints = constraints;
}

platform::SizeConstraints FakePlatform::size_constraints_impl(platform::WindowId window) {
    return live_window(window).constraints;
}

void FakePlatform::set_position_impl(platform::WindowId window,
                                     platform::LogicalPosition position) {
    record("set_position", window, number(position.x) + "," + number(position.y));
    auto& a = live_window(window).attributes;
    a.x = position.x;
    a.y = position.y;
}

void FakePlatform::set_background_color_impl(platform::WindowId window,
                                             std::optional<platform::Rgba> color) {
    record("set_background_color", window, color_text(color));
    live_window(window).attributes.background_color = color;
}

void FakePlatform::set_effects_impl(platform::WindowId window,
                                    std::optional<platform::WindowEffects> effects) {
    // Only the number of effects goes into the line; the full value is kept in the record. The
    // count must be taken before the move below.
    record("set_effects", window, effects ? std::to_string(effects->effects.size()) : "none");
    live_window(window).effects = std::move(effects);
}

Result<void> FakePlatform::set_icon_impl(platform::WindowId window, platform::RgbaImage icon) {
    record("set_icon", window, std::to_string(icon.width) + "x" + std::to_string(icon.height));
    live_window(window).icon = std::move(icon);
    return {};
}

void FakePlatform::set_progress_bar_impl(platform::WindowId window,
                                         platform::ProgressState progress) {
    // The status appears as its enumerator's number, and "-" marks a part that was not given.
    record("set_progress_bar", window,
           (progress.status ? std::to_string(static_cast<int>(*progress.status)) : "-") + " " +
               (progress.progress ? std::to_string(*progress.progress) : "-"));
    live_window(window).progress = progress;
}

void FakePlatform::request_user_attention_impl(platform::WindowId window,
                                               std::optional<platform::AttentionType> type) {
    record("request_user_attention", window,
           type ? std::to_string(static_cast<int>(*type)) : "none");
    live_window(window).attention = type;
}

Result<void> FakePlatform::start_resize_dragging_impl(platform::WindowId window,
                                                      platform::ResizeEdge edge) {
    record("start_resize_dragging", window, std::to_string(static_cast<int>(edge)));
    return {};
}

void FakePlatform::set_badge_label_impl(platform::WindowId window,
                                        std::optional<std::string> label) {
    // A missing label and the label "none" read the same in `calls`; the record's badge_label
    // tells them apart.
    record("set_badge_label", window, label.value_or("none"));
    live_window(window).badge_label = std::move(label);
}

void FakePlatform::set_badge_count_impl(platform::WindowId window,
                                        std::optional<std::int64_t> count) {
    // A count of 0 is recorded as "0" and stays distinct from no count.
    record("set_badge_count", window, count ? std::to_string(*count) : "none");
    live_window(window).badge_count = count;
}

void FakePlatform::set_cursor_icon_impl(platform::WindowId window, platform::CursorIcon icon) {
    record("set_cursor_icon", window, std::to_string(static_cast<int>(icon)));
    live_window(window).cursor_icon = icon;
}

// Only recorded: cursor_position_impl goes on answering with the `cursor` field that the test
// sets.
void FakePlatform::set_cursor_position_impl(platform::WindowId window,
                                            platform::LogicalPosition position) {
    record("set_cursor_position", window, number(position.x) + "," + number(position.y));
}

platform::CursorPosition FakePlatform::cursor_position_impl() { return cursor; }

std::vector<platform::MonitorInfo> FakePlatform::available_monitors_impl() { return monitors; }

// The window's position plays no part: the first monitor in the list is both the current and the
// primary one, and an empty list gives none.
std::optional<platform::MonitorInfo> FakePlatform::current_monitor_impl(platform::WindowId) {
    if (monitors.empty()) return std::nullopt;
    return monitors.front();
}

std::optional<platform::MonitorInfo> FakePlatform::primary_monitor_impl() {
    if (monitors.empty()) return std::nullopt;
    return monitors.front();
}

std::optional<platform::MonitorInfo> FakePlatform::monitor_from_point_impl(double x, double y) {
    for (const auto& monitor : monitors) {
        // Left and top edges belong to the monitor, right and bottom edges do not, so neighbours
        // never both claim a point. For one at x 0 with width 1920, 1919.5 is inside and 1920 is
        // outside. Should monitors overlap, the first in the list wins.
        if (x >= monitor.position.x && y >= monitor.position.y &&
            x < monitor.position.x + static_cast<double>(monitor.size.width) &&
            y < monitor.position.y + static_cast<double>(monitor.size.height))
            return monitor;
    }
    return std::nullopt;
}

platform::PhysicalPosition FakePlatform::webview_position_impl(platform::WebViewId webview) {
    const auto& bounds = webviews.at(webview).attributes.bounds;
    // Without bounds the web view fills its window and so starts at the origin.
    if (!bounds) return {};
    return {static_cast<std::int32_t>(bounds->position.x * scale),
            static_cast<std::int32_t>(bounds->position.y * scale)};
}

platform::PhysicalSize FakePlatform::webview_size_impl(platform::WebViewId webview) {
    const auto& view = webviews.at(webview);
    // Without bounds the size is that of the window at this moment, so it follows later changes of
    // the window.
    if (!view.attributes.bounds) return inner_size_impl(view.window);
    return {static_cast<std::uint32_t>(view.attributes.bounds->size.width * scale),
            static_cast<std::uint32_t>(view.attributes.bounds->size.height * scale)};
}

double FakePlatform::webview_scale_factor_impl(platform::WebViewId) { return scale; }

void FakePlatform::set_webview_position_impl(platform::WebViewId webview,
                                             platform::LogicalPosition position) {
    record("set_webview_position", webview, number(position.x) + "," + number(position.y));
    auto& view = webviews.at(webview);
    // A web view without bounds gets a default rectangle here, and from then on webview_size_impl
    // reports that rectangle instead of the window. auto_resize stays as it was.
    auto bounds = view.attributes.bounds.value_or(platform::LogicalRect{});
    bounds.position = position;
    view.attributes.bounds = bounds;
}

void FakePlatform::set_webview_size_impl(platform::WebViewId webview, platform::LogicalSize size) {
    record("set_webview_size", webview, number(size.width) + "x" + number(size.height));
    auto& view = webviews.at(webview);
    auto bounds = view.attributes.bounds.value_or(platform::LogicalRect{});
    bounds.size = size;
    view.attributes.bounds = bounds;
    // An explicit size ends the automatic following of the window.
    view.auto_resize = false;
}

// Sets only the mark; the bounds, and with them the reported size, stay the same.
void FakePlatform::set_webview_auto_resize_impl(platform::WebViewId webview, bool auto_resize) {
    record("set_webview_auto_resize", webview, auto_resize ? "true" : "false");
    webviews.at(webview).auto_resize = auto_resize;
}

void FakePlatform::set_webview_zoom_impl(platform::WebViewId webview, double zoom) {
    record("set_webview_zoom", webview, number(zoom));
    webviews.at(webview).zoom = zoom;
}

void FakePlatform::set_webview_focus_impl(platform::WebViewId webview) {
    record("set_webview_focus", webview);
}

void FakePlatform::set_webview_visible_impl(platform::WebViewId webview, bool visible) {
    record("set_webview_visible", webview, visible ? "true" : "false");
    webviews.at(webview).visible = visible;
}

void FakePlatform::set_webview_background_color_impl(platform::WebViewId webview,
                                                     std::optional<platform::Rgba> color) {
    record("set_webview_background_color", webview, color_text(color));
    webviews.at(webview).background_color = color;
}

// The record stays in the map, so later lookups of the id still work, but the web view no longer
// keeps its data store in use.
void FakePlatform::close_webview_impl(platform::WebViewId webview) {
    record("close_webview", webview);
    webviews.at(webview).closed = true;
}

Result<void> FakePlatform::reparent_webview_impl(platform::WebViewId webview,
                                                 platform::WindowId window) {
    // Recorded before the target is checked, so a refused move appears in `calls` as well. After a
    // successful one, destroying the old window no longer closes this web view.
    record("reparent_webview", webview, std::to_string(window));
    if (!windows.contains(window) || windows.at(window).destroyed)
        return fail("the window does not exist");
    webviews.at(webview).window = window;
    return {};
}

void FakePlatform::print_webview_impl(platform::WebViewId webview) {
    record("print_webview", webview);
}

void FakePlatform::clear_browsing_data_impl(platform::WebViewId webview,
                                            platform::Completion done) {
    record("clear_browsing_data", webview);
    // Completes before returning, so callers must be ready for the callback to run inside their
    // own call.
    done({});
}

void FakePlatform::set_application_visible_impl(bool visible) {
    calls.push_back(std::string("set_application_visible ") + (visible ? "true" : "false"));
    application_visible = visible;
}

void FakePlatform::set_application_theme_impl(std::optional<platform::Theme> theme) {
    calls.push_back(std::string("set_application_theme ") +
                    (!theme ? "none" : *theme == platform::Theme::dark ? "dark" : "light"));
    application_theme = theme;
}

void FakePlatform::set_dock_visibility_impl(bool visible) {
    calls.push_back(std::string("set_dock_visibility ") + (visible ? "true" : "false"));
    dock_visible = visible;
}

std::vector<platform::DataStoreId> FakePlatform::data_store_identifiers_impl() {
    return data_stores;
}

// A folder the test has not set gives no value, which is how a platform without that folder is
// imitated.
std::optional<std::string> FakePlatform::standard_folder_impl(platform::StandardFolder folder) {
    const auto found = standard_folders.find(folder);
    if (found == standard_folders.end()) return std::nullopt;
    return found->second;
}

Result<void> FakePlatform::remove_data_store_impl(const platform::DataStoreId& identifier) {
    // Only the first byte of the identifier is written, so stores that a test wants to tell apart
    // in `calls` should differ there.
    calls.push_back("remove_data_store " + std::to_string(identifier[0]));
    // An open web view that uses the store blocks its removal; closed ones do not count. Removing
    // an identifier that is not in the list succeeds and changes nothing.
    for (const auto& [id, view] : webviews) {
        if (!view.closed && view.attributes.data_store_identifier == identifier)
            return fail("the data store is in use");
    }
    std::erase(data_stores, identifier);
    return {};
}

// Kept in its own list in the order shown, and not added to `calls`.
void FakePlatform::show_about_impl(const menu::AboutMetadata& about) {
    about_dialogs.push_back(about);
}

}  // namespace shell::testing
