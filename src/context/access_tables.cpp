/*
 * Holds the command names, permissions and grants that decide what the main window may call, and
 * turns them into an access authority. Ten name lists with their default sets feed family(), which
 * spells out allow and deny permissions, and permission_catalogue() files the results under family
 * keys. The resolved side takes a separate path: granted_commands is a literal list that
 * resolved_access() pairs with a window pattern. access_authority() compiles that pattern, then
 * builds both tables. A change to a core family's default set therefore has to be repeated by hand
 * in granted_commands.
 */
#include "context/access_tables.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace talvesco::context {

namespace {

using shell::CataloguePermission;
using shell::CommandGrant;
using shell::FamilyManifest;
using shell::GlobPattern;
using shell::GrantContext;
using shell::PermissionCatalogue;
using shell::PermissionGroup;
using shell::ResolvedAccess;

using Names = std::span<const std::string_view>;

// Must equal the label that main_window() gives its window, which is a separate literal. Read as a
// glob it has no wildcard, so a window under another label would match none of the grants.
constexpr std::string_view main_window_label = "main";

// ---- Catalogue: the command names of each family and its default set ----------------------

constexpr auto app_commands = std::to_array<std::string_view>({
    "app_hide",
    "app_show",
    "bundle_type",
    "default_window_icon",
    "fetch_data_store_identifiers",
    "identifier",
    "name",
    "register_listener",
    "remove_data_store",
    "remove_listener",
    "set_app_theme",
    "set_dock_visibility",
    "shell_version",
    "version",
});
// Seven of the fourteen app commands. Left out are app_show and app_hide, the theme and dock
// setters, default_window_icon and the two data-store commands, so these have catalogue
// permissions but no row in granted_commands.
constexpr auto app_defaults = std::to_array<std::string_view>({
    "allow-version",
    "allow-name",
    "allow-shell-version",
    "allow-identifier",
    "allow-bundle-type",
    "allow-register-listener",
    "allow-remove-listener",
});

// Names are bare here, without family or prefix. "emit_to" becomes "allow-emit-to" and
// "deny-emit-to" in the catalogue and stands as "plugin:event|emit_to" in granted_commands, so a
// rename has to touch all these spellings.
constexpr auto event_commands =
    std::to_array<std::string_view>({"emit", "emit_to", "listen", "unlisten"});
// Covers all four event commands. The order need not follow the command list, since family() reads
// the two lists independently and default_set() keeps the order it is given.
constexpr auto event_defaults = std::to_array<std::string_view>(
    {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"});

// Families may reuse a name: "new" also belongs to menu and tray. They do not clash, because each
// family has its own manifest and the granted form carries the family, as in "plugin:image|new".
constexpr auto image_commands =
    std::to_array<std::string_view>({"from_bytes", "from_path", "new", "rgba", "size"});
constexpr auto image_defaults = std::to_array<std::string_view>(
    {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"});

constexpr auto menu_commands = std::to_array<std::string_view>({
    "append",
    "create_default",
    "get",
    "insert",
    "is_checked",
    "is_enabled",
    "items",
    "new",
    "popup",
    "prepend",
    "remove",
    "remove_at",
    "set_accelerator",
    "set_as_app_menu",
    "set_as_help_menu_for_nsapp",
    "set_as_window_menu",
    "set_as_windows_menu_for_nsapp",
    "set_checked",
    "set_enabled",
    "set_icon",
    "set_text",
    "text",
});
// All 22 menu commands are in the set. A new one that should be granted by default needs three
// edits: menu_commands, this set and granted_commands, whose declared length must grow too.
constexpr auto menu_defaults = std::to_array<std::string_view>({
    "allow-new",
    "allow-append",
    "allow-prepend",
    "allow-insert",
    "allow-remove",
    "allow-remove-at",
    "allow-items",
    "allow-get",
    "allow-popup",
    "allow-create-default",
    "allow-set-as-app-menu",
    "allow-set-as-window-menu",
    "allow-text",
    "allow-set-text",
    "allow-is-enabled",
    "allow-set-enabled",
    "allow-set-accelerator",
    "allow-set-as-windows-menu-for-nsapp",
    "allow-set-as-help-menu-for-nsapp",
    "allow-is-checked",
    "allow-set-checked",
    "allow-set-icon",
});

constexpr auto path_commands =
    std::to_array<std::string_view>({"basename", "dirname", "extname", "is_absolute", "join",
                                     "normalize", "resolve", "resolve_directory"});
// Each entry has to be spelled exactly as permission_identifier() would build it,
// "allow-is-absolute" for "is_absolute". The compiler does not compare the two lists, so a
// misspelt entry would still build and simply name no permission.
constexpr auto path_defaults = std::to_array<std::string_view>({
    "allow-resolve-directory",
    "allow-resolve",
    "allow-normalize",
    "allow-join",
    "allow-dirname",
    "allow-extname",
    "allow-basename",
    "allow-is-absolute",
});

// One command makes two permissions, "allow-close" and "deny-close". The window family has a
// "close" as well, which its default set leaves out; the family part is what keeps
// "plugin:resources|close" granted while "plugin:window|close" is not.
constexpr auto resources_commands = std::to_array<std::string_view>({"close"});
constexpr auto resources_defaults = std::to_array<std::string_view>({"allow-close"});

constexpr auto tray_commands = std::to_array<std::string_view>({
    "get_by_id",
    "new",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_menu",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "set_title",
    "set_tooltip",
    "set_visible",
});
constexpr auto tray_defaults = std::to_array<std::string_view>({
    "allow-new",
    "allow-get-by-id",
    "allow-remove-by-id",
    "allow-set-icon",
    "allow-set-menu",
    "allow-set-tooltip",
    "allow-set-title",
    "allow-set-visible",
    "allow-set-temp-dir-path",
    "allow-set-icon-as-template",
    "allow-set-show-menu-on-left-click",
});

constexpr auto webview_commands = std::to_array<std::string_view>({
    "clear_all_browsing_data",
    "create_webview",
    "create_webview_window",
    "get_all_webviews",
    "internal_toggle_devtools",
    "print",
    "reparent",
    "set_webview_auto_resize",
    "set_webview_background_color",
    "set_webview_focus",
    "set_webview_position",
    "set_webview_size",
    "set_webview_zoom",
    "webview_close",
    "webview_hide",
    "webview_position",
    "webview_show",
    "webview_size",
});
// Four of the eighteen webview commands. Those that create, close, move, resize or reparent a
// webview stay outside the set, so granted_commands has just four webview rows.
constexpr auto webview_defaults =
    std::to_array<std::string_view>({"allow-get-all-webviews", "allow-webview-position",
                                     "allow-webview-size", "allow-internal-toggle-devtools"});

constexpr auto window_commands = std::to_array<std::string_view>({
    "available_monitors",
    "center",
    "close",
    "create",
    "current_monitor",
    "cursor_position",
    "destroy",
    "get_all_windows",
    "hide",
    "inner_position",
    "inner_size",
    "internal_toggle_maximize",
    "is_always_on_top",
    "is_closable",
    "is_decorated",
    "is_enabled",
    "is_focused",
    "is_fullscreen",
    "is_maximizable",
    "is_maximized",
    "is_minimizable",
    "is_minimized",
    "is_resizable",
    "is_visible",
    "maximize",
    "minimize",
    "monitor_from_point",
    "outer_position",
    "outer_size",
    "primary_monitor",
    "request_user_attention",
    "scale_factor",
    "set_always_on_bottom",
    "set_always_on_top",
    "set_background_color",
    "set_badge_count",
    "set_badge_label",
    "set_closable",
    "set_content_protected",
    "set_cursor_grab",
    "set_cursor_icon",
    "set_cursor_position",
    "set_cursor_visible",
    "set_decorations",
    "set_effects",
    "set_enabled",
    "set_focus",
    "set_focusable",
    "set_fullscreen",
    "set_icon",
    "set_ignore_cursor_events",
    "set_max_size",
    "set_maximizable",
    "set_min_size",
    "set_minimizable",
    "set_overlay_icon",
    "set_position",
    "set_progress_bar",
    "set_resizable",
    "set_shadow",
    "set_simple_fullscreen",
    "set_size",
    "set_size_constraints",
    "set_skip_taskbar",
    "set_theme",
    "set_title",
    "set_title_bar_style",
    "set_visible_on_all_workspaces",
    "show",
    "start_dragging",
    "start_resize_dragging",
    "theme",
    "title",
    "toggle_maximize",
    "unmaximize",
    "unminimize",
});
// 26 of the 76 window commands. No command starting with "set_" is among them, and
// internal_toggle_maximize is in while the plain toggle_maximize is not. The other 50 can still be
// looked up in the catalogue but have no row in granted_commands.
constexpr auto window_defaults = std::to_array<std::string_view>({
    "allow-get-all-windows",    "allow-scale-factor",
    "allow-inner-position",     "allow-outer-position",
    "allow-inner-size",         "allow-outer-size",
    "allow-is-fullscreen",      "allow-is-minimized",
    "allow-is-maximized",       "allow-is-focused",
    "allow-is-decorated",       "allow-is-resizable",
    "allow-is-maximizable",     "allow-is-minimizable",
    "allow-is-closable",        "allow-is-visible",
    "allow-is-enabled",         "allow-title",
    "allow-current-monitor",    "allow-primary-monitor",
    "allow-monitor-from-point", "allow-available-monitors",
    "allow-cursor-position",    "allow-theme",
    "allow-is-always-on-top",   "allow-internal-toggle-maximize",
});

// This family has a default set of its own, but core_defaults does not name it. "allow-log" is
// therefore in the catalogue while granted_commands has no "plugin:log|log".
constexpr auto log_commands = std::to_array<std::string_view>({"log"});
constexpr auto log_defaults = std::to_array<std::string_view>({"allow-log"});

// The "core" entry has no permissions; its default set names the families' default sets.
constexpr auto core_defaults = std::to_array<std::string_view>({
    "core:path:default",
    "core:event:default",
    "core:window:default",
    "core:webview:default",
    "core:app:default",
    "core:image:default",
    "core:resources:default",
    "core:menu:default",
    "core:tray:default",
});

// Copies the identifiers in order without looking them up. That lets one function serve both a
// family's "allow-" names and the "core" entry, whose members refer to other sets, such as
// "core:path:default".
PermissionGroup default_set(Names permissions) {
    PermissionGroup group;
    group.identifier = "default";
    for (std::string_view permission : permissions) group.permissions.emplace_back(permission);
    return group;
}

// The permission identifier of a command: the prefix, then the name with "_" written "-".
std::string permission_identifier(std::string_view prefix, std::string_view command) {
    // The prefix is used as it comes and must bring its own trailing dash: "deny-" with
    // "set_icon_as_template" gives "deny-set-icon-as-template".
    std::string identifier(prefix);
    for (char c : command) identifier += c == '_' ? '-' : c;
    return identifier;
}

// A family's manifest: one "allow-" and one "deny-" permission per command, and its default set.
FamilyManifest family(Names commands, Names defaults) {
    FamilyManifest manifest;
    manifest.default_permission_set = default_set(defaults);
    for (std::string_view command : commands) {
        CataloguePermission allow;
        allow.identifier = permission_identifier("allow-", command);
        // The permission keeps the command in its underscore form. The dashed identifier only
        // labels the permission, while names such as "get_by_id" are what the access audit joins
        // to the family to form a full command.
        allow.allowed_commands.emplace_back(command);
        CataloguePermission deny;
        deny.identifier = permission_identifier("deny-", command);
        deny.denied_commands.emplace_back(command);
        // The keys are copied out before the permissions are moved, because each key repeats the
        // identifier stored inside the value and must not depend on an object that is being
        // emptied.
        std::string allow_key = allow.identifier;
        std::string deny_key = deny.identifier;
        manifest.permissions.emplace(std::move(allow_key), std::move(allow));
        manifest.permissions.emplace(std::move(deny_key), std::move(deny));
    }
    return manifest;
}

// ---- Resolved table: `core:default` granted to the main window, local pages only ---------

constexpr std::array<std::string_view, 88> granted_commands = {
    "plugin:app|bundle_type",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|shell_version",
    "plugin:app|version",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|new",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|append",
    "plugin:menu|create_default",
    "plugin:menu|get",
    "plugin:menu|insert",
    "plugin:menu|is_checked",
    "plugin:menu|is_enabled",
    "plugin:menu|items",
    "plugin:menu|new",
    "plugin:menu|popup",
    "plugin:menu|prepend",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked",
    "plugin:menu|set_enabled",
    "plugin:menu|set_icon",
    "plugin:menu|set_text",
    "plugin:menu|text",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:resources|close",
    "plugin:tray|get_by_id",
    "plugin:tray|new",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:webview|get_all_webviews",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|available_monitors",
    "plugin:window|current_monitor",
    "plugin:window|cursor_position",
    "plugin:window|get_all_windows",
    "plugin:window|inner_position",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_always_on_top",
    "plugin:window|is_closable",
    "plugin:window|is_decorated",
    "plugin:window|is_enabled",
    "plugin:window|is_focused",
    "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable",
    "plugin:window|is_maximized",
    "plugin:window|is_minimizable",
    "plugin:window|is_minimized",
    "plugin:window|is_resizable",
    "plugin:window|is_visible",
    "plugin:window|monitor_from_point",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|primary_monitor",
    "plugin:window|scale_factor",
    "plugin:window|theme",
    "plugin:window|title",
};

}  // namespace

// Keys starting with "core:" belong to the families whose default sets core_defaults refers to;
// "log" stands outside that group. The ten families hold 160 commands between them, and two
// permissions for each make the 320 in the catalogue.
PermissionCatalogue permission_catalogue() {
    PermissionCatalogue catalogue;
    // This entry carries a default set and an empty permission table, so a walk over the
    // catalogue's permissions finds no command under "core" itself.
    FamilyManifest core;
    core.default_permission_set = default_set(core_defaults);
    catalogue.emplace("core", std::move(core));
    catalogue.emplace("core:app", family(app_commands, app_defaults));
    catalogue.emplace("core:event", family(event_commands, event_defaults));
    catalogue.emplace("core:image", family(image_commands, image_defaults));
    catalogue.emplace("core:menu", family(menu_commands, menu_defaults));
    catalogue.emplace("core:path", family(path_commands, path_defaults));
    catalogue.emplace("core:resources", family(resources_commands, resources_defaults));
    catalogue.emplace("core:tray", family(tray_commands, tray_defaults));
    catalogue.emplace("core:webview", family(webview_commands, webview_defaults));
    catalogue.emplace("core:window", family(window_commands, window_defaults));
    catalogue.emplace("log", family(log_commands, log_defaults));
    return catalogue;
}

// Gives each command its own copy of the pattern and a list of exactly one grant. The context is
// local throughout, so the table holds no grant for remote pages. A command that is not granted
// gets no entry at all, rather than one that denies it.
ResolvedAccess resolved_access(const GlobPattern& main_window_pattern) {
    ResolvedAccess access;
    // The array's length is written out as 88. One name too many fails to compile, but removing a
    // name without lowering the number leaves an empty string_view at the end, and this loop would
    // then add a grant for an empty command name.
    for (std::string_view command : granted_commands) {
        CommandGrant grant;
        grant.context = GrantContext::local();
        grant.window_patterns.push_back(main_window_pattern);
        access.allowed_commands.emplace(std::string(command), std::vector{std::move(grant)});
    }
    return access;
}

// Compiles the pattern first, so a failure hands back the glob's own error before either table is
// built. On success both tables are built afresh for this call and passed straight into the
// authority.
shell::Result<shell::AccessAuthority> access_authority() {
    auto main_window = GlobPattern::compile(main_window_label);
    if (!main_window) return std::unexpected(std::move(main_window.error()));
    return shell::AccessAuthority(permission_catalogue(), resolved_access(*main_window));
}

}  // namespace talvesco::context
