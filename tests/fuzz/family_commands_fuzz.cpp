// Any JSON body (or raw bytes) to every command name of the window, webview, app, event, image,
// resources and path families, from either of two windows, on the fake platform: every call must get
// exactly one answer, and nothing may crash, hang or leak. Each run first puts one image in the
// caller's table, so that resource ids can name something.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge/json_text.hpp"
#include "shell/commands/app/app_family.hpp"
#include "shell/commands/event/event_family.hpp"
#include "shell/commands/path/path_family.hpp"
#include "shell/commands/resources/image_family.hpp"
#include "shell/commands/resources/resources_family.hpp"
#include "shell/commands/webview/webview_family.hpp"
#include "shell/commands/window/window_family.hpp"
#include "support/fake_services.hpp"

namespace {

// The counts here are written by hand. Too many names for a count fails to compile, but too few
// fills the rest of the array with empty names, which would then be sent as commands, so change
// the count together with the list.
constexpr std::array<std::string_view, 76> kWindowCommands = {
    "available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
    "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
    "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled",
    "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
    "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
    "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
    "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count",
    "set_badge_label", "set_closable", "set_content_protected", "set_cursor_grab",
    "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations",
    "set_effects", "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_icon",
    "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
    "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable",
    "set_shadow", "set_simple_fullscreen", "set_size", "set_size_constraints", "set_skip_taskbar",
    "set_theme", "set_title", "set_title_bar_style", "set_visible_on_all_workspaces", "show",
    "start_dragging", "start_resize_dragging", "theme", "title", "toggle_maximize", "unmaximize",
    "unminimize"};

constexpr std::array<std::string_view, 18> kWebviewCommands = {
    "clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
    "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
    "set_webview_background_color", "set_webview_focus", "set_webview_position",
    "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
    "webview_show", "webview_size"};

constexpr std::array<std::string_view, 14> kAppCommands = {
    "app_hide", "app_show", "bundle_type", "default_window_icon",
    "fetch_data_store_identifiers", "identifier", "name", "register_listener",
    "remove_data_store", "remove_listener", "set_app_theme", "set_dock_visibility",
    "shell_version", "version"};

constexpr std::array<std::string_view, 4> kEventCommands = {"listen", "unlisten", "emit",
                                                            "emit_to"};
constexpr std::array<std::string_view, 5> kImageCommands = {"new", "from_bytes", "from_path",
                                                            "rgba", "size"};
constexpr std::array<std::string_view, 1> kResourcesCommands = {"close"};
constexpr std::array<std::string_view, 8> kPathCommands = {
    "resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
    "is_absolute"};

// The families under test. Named entries point at these members, so the object has to stay where
// it was built; the entry point keeps it in a static for that reason.
struct Families {
    shell::WindowFamily window;
    shell::WebviewFamily webview;
    shell::AppFamily app;
    shell::EventFamily event;
    shell::ImageFamily image;
    shell::ResourcesFamily resources;
    shell::PathFamily path;
    // Each family is started with a null argument. A family that refuses to start aborts the
    // process on the first input, since its commands could not be tested usefully afterwards.
    Families() {
        if (!window.initialise(nullptr) || !webview.initialise(nullptr) ||
            !app.initialise(nullptr) || !event.initialise(nullptr) || !image.initialise(nullptr) ||
            !resources.initialise(nullptr) || !path.initialise(nullptr))
            std::abort();
    }
};

// Neither member owns anything: the pointer refers into a Families object and the view into a
// string literal from the tables above, so an entry is valid as long as that Families is.
struct Named {
    const shell::CommandFamily* family;
    std::string_view command;
};

// Every command of the seven families, in one list.
std::vector<Named> all_commands(const Families& f) {
    std::vector<Named> all;
    // The tables differ in length and therefore in type, hence the generic parameter. The family
    // is taken by reference because its address is what gets stored.
    const auto append = [&](const shell::CommandFamily& family, const auto& names) {
        for (std::string_view name : names) all.push_back(Named{&family, name});
    };
    // The order of these calls fixes which first byte reaches which command: window takes 0 to 75,
    // webview 76 to 93, app 94 to 107, event 108 to 111, image 112 to 116, resources 117 and path
    // 118 to 125. Reordering or inserting names gives saved inputs another meaning.
    append(f.window, kWindowCommands);
    append(f.webview, kWebviewCommands);
    append(f.app, kAppCommands);
    append(f.event, kEventCommands);
    append(f.image, kImageCommands);
    append(f.resources, kResourcesCommands);
    append(f.path, kPathCommands);
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and kept for later inputs, families first because the list stores
    // pointers into it. Anything a family itself remembers therefore carries over from one input
    // to the next.
    static Families families;
    static const std::vector<Named> commands = all_commands(families);
    // Two bytes steer the run. An input of exactly two bytes goes on, with an empty body.
    if (size < 2) return 0;
    // First byte: the command; second: the caller and whether the body is raw bytes.
    const Named& pick = commands[data[0] % commands.size()];
    // With 126 names one byte reaches them all: 130 % 126 is 4, "current_monitor". The family has
    // to travel with the name, since "close" exists in both the window and the resources tables.
    const shell::CommandFamily* family = pick.family;
    const std::string_view command = pick.command;
    // Bit 0 picks the caller and bit 1 the kind of body, so a second byte of 3 means raw bytes
    // sent from "other".
    const std::string caller = (data[1] & 1) ? "other" : "main";
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    // The body starts as raw bytes and is replaced by the parsed value when bit 1 is clear. Text
    // that does not parse ends the run before any command is called.
    shell::bridge::CallBody body = std::vector<std::uint8_t>(data + 2, data + size);
    if (!(data[1] & 2)) {
        auto parsed = shell::bridge::parse_json(text);
        if (!parsed) return 0;
        body = std::move(*parsed);
    }

    // New services for each input, so windows and resources of an earlier run cannot influence
    // this one.
    shell::testing::FakeServices services;
    shell::window::WindowDefinition main;
    shell::window::WindowDefinition other;
    // The label has to equal the caller name chosen above, and has to differ from that of the
    // first window.
    other.label = "other";
    if (!services.create_window(main) || !services.create_window(other)) std::abort();
    // Eight bytes are one row of two RGBA pixels, 2 x 1 x 4. The icon must be set before the next
    // call, which asks for it on behalf of the same caller; that answer is not checked.
    services.icon = shell::Image(std::vector<std::uint8_t>(8, 255), 2, 1);
    services.call(families.app, "default_window_icon", "{}", caller);
    const std::string answer =
        services.call_with_body(*family, std::string(command), std::move(body), caller);
    // Served commands answer exactly once, at once on these services.
    if (answer == "(no answer)") std::abort();
    return 0;
}
