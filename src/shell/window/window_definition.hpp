#pragma once

// The record a window and its web view are created from. The same record, in its JSON form
// (window_definition_json.hpp), is what the window-creating commands take as "options".

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/base/url.hpp"
#include "shell/platform/window.hpp"

namespace shell::window {

// Used only by definitions that carry no title of their own.
inline constexpr std::string_view kDefaultWindowTitle = "Application Shell";

inline constexpr std::string_view kInvalidLabelMessage =
    "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";

// A label is valid when every character is alphanumeric in any script (shell::is_alphanumeric:
// Alphabetic, or a number) or one of "-", "/", ":", "_". Text that is not well-formed UTF-8 is
// invalid.
bool is_valid_label(std::string_view label);
// The check made when a window is created: fails with kInvalidLabelMessage.
Result<void> check_label(std::string_view label);

// The address a web view loads, as the definition states it; resolution to an absolute address
// happens when the web view is prepared.
struct AppPath {
    std::string path;  // inside the application, unnormalised
    friend bool operator==(const AppPath&, const AppPath&) = default;
};
struct ExternalUrl {
    Url url;  // scheme "http" or "https"
    friend bool operator==(const ExternalUrl&, const ExternalUrl&) = default;
};
struct CustomProtocolUrl {
    Url url;  // any other scheme
    friend bool operator==(const CustomProtocolUrl&, const CustomProtocolUrl&) = default;
};
using WebviewUrl = std::variant<AppPath, ExternalUrl, CustomProtocolUrl>;

// An absolute URL with scheme exactly "http" or "https" is external, any other absolute URL is a
// custom-protocol address, and anything that does not parse as an absolute URL is a path,
// taken unchanged.
WebviewUrl classify_webview_url(std::string_view text);

using Color = platform::Rgba;
using Theme = platform::Theme;

// Parses "#rgb", "#rrggbb" or "#rrggbbaa" ("#" optional, surrounding blanks ignored).
Result<Color> parse_hex_color(std::string_view text);
inline constexpr std::string_view kInvalidHexColorLengthMessage =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or "
    "#ffffffff";

enum class TitleBarStyle { visible, transparent, overlay };

// Case-insensitive: "dark" is dark, any other text light.
Theme theme_from_text(std::string_view text);
// Case-insensitive: "overlay", "transparent", anything else visible.
TitleBarStyle title_bar_style_from_text(std::string_view text);

// Margins kept free around the window when it is fitted into the work area.
struct PreventOverflowMargin {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PreventOverflowMargin&, const PreventOverflowMargin&) = default;
};
// A flag (fit into the work area or not) or margins (fit, keeping these margins free).
using PreventOverflow = std::variant<bool, PreventOverflowMargin>;

struct LogicalPosition {
    double x = 0;
    double y = 0;
    friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

// Window effects are the platform's (a platform applies them); the definition names them.
using Effect = platform::Effect;
// The JSON name of an effect ("appearanceBased", ...) and back.
std::string_view effect_name(Effect effect);
std::optional<Effect> effect_from_name(std::string_view name);

using EffectState = platform::EffectState;
using WindowEffects = platform::WindowEffects;

enum class BackgroundThrottling { disabled, suspend, throttle };

enum class ScrollBarStyle { default_, fluent_overlay };

using DataStoreIdentifier = std::array<std::uint8_t, 16>;

// The fields in their defined order, with the defaults of a definition that leaves them out.
struct WindowDefinition {
    std::string label = "main";
    bool create = true;
    WebviewUrl url = AppPath{"index.html"};
    std::optional<std::string> user_agent;
    bool drag_drop_enabled = true;
    bool center = false;
    std::optional<double> x;
    std::optional<double> y;
    double width = 800;
    double height = 600;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    std::optional<PreventOverflow> prevent_overflow;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title = std::string(kDefaultWindowTitle);
    bool fullscreen = false;
    bool focus = true;  // take the focus when created
    bool focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool always_on_bottom = false;
    bool always_on_top = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    std::optional<std::string> window_classname;
    std::optional<Theme> theme;  // none: follow the system
    TitleBarStyle title_bar_style = TitleBarStyle::visible;
    std::optional<LogicalPosition> traffic_light_position;
    bool hidden_title = false;
    bool accept_first_mouse = false;
    std::optional<std::string> tabbing_identifier;
    std::optional<std::string> additional_browser_args;
    bool shadow = true;
    std::optional<WindowEffects> window_effects;
    bool incognito = false;
    std::optional<std::string> parent;  // the parent window's label
    std::optional<Url> proxy_url;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool use_https_scheme = false;
    std::optional<bool> devtools;
    std::optional<Color> background_color;
    std::optional<BackgroundThrottling> background_throttling;
    bool javascript_disabled = false;
    bool allow_link_preview = true;
    bool disable_input_accessory_view = false;
    std::optional<std::filesystem::path> data_directory;
    std::optional<DataStoreIdentifier> data_store_identifier;
    ScrollBarStyle scroll_bar_style = ScrollBarStyle::default_;

    friend bool operator==(const WindowDefinition&, const WindowDefinition&) = default;
};

}  // namespace shell::window
