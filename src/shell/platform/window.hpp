#pragma once

// Native windows: what one is created from, the events it delivers, and the states, flags,
// actions and looks the shell sets on it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform/values.hpp"

namespace shell::platform {

using WindowId = std::uint64_t;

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

}  // namespace shell::platform
