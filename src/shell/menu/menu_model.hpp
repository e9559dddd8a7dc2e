#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shell::menu {

// The submenus of the default menu that the system is told about.
inline constexpr std::string_view window_menu_id = "__shell_window_menu__";
inline constexpr std::string_view help_menu_id = "__shell_help_menu__";

// A keyboard shortcut as the menu defines it (macOS modifier names); a backend maps it to its
// own keys (on Linux, Command becomes Ctrl).
struct Shortcut {
    bool command = false;
    bool shift = false;
    bool option = false;
    bool control = false;
    bool super = false;  // only page-made shortcuts name it ("Super", "Cmd" on Linux)
    std::string key;  // one key name: "q", "z", "f", ...

    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// The standard items of an application menu; their actions belong to the platform.
enum class StandardKind {
    about,
    services,
    hide,
    hide_others,
    quit,
    close_window,
    undo,
    redo,
    cut,
    copy,
    paste,
    select_all,
    full_screen,
    minimize,
    maximize,
    show_all,
    separator,
};

struct AboutMetadata {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::optional<std::string> short_version;
    std::optional<std::vector<std::string>> authors;
    std::optional<std::string> comments;
    std::optional<std::string> copyright;
    std::optional<std::string> license;
    std::optional<std::string> website;
    std::optional<std::string> website_label;
    std::optional<std::string> credits;

    friend bool operator==(const AboutMetadata&, const AboutMetadata&) = default;
};

struct StandardItem {
    std::string id;
    StandardKind kind = StandardKind::separator;
    std::string title;  // stored title, mnemonic marks ("&") included
    bool enabled = true;
    std::optional<Shortcut> shortcut;
    std::optional<AboutMetadata> about;  // only for the about item
};

// An icon of a page-made entry: RGBA pixels (width * height * 4 bytes, checked by whoever
// makes it) or the name of an icon of the desktop's icon theme.
struct IconPixels {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const IconPixels&, const IconPixels&) = default;
};
using MenuIcon = std::variant<IconPixels, std::string>;

// An entry that a page made: activating it reports its id to the shell.
struct PageItem {
    enum class Kind { plain, check, icon };
    std::string id;
    Kind kind = Kind::plain;
    std::string title;  // shown as given: no mnemonics
    bool enabled = true;
    bool checked = false;  // check entries
    std::optional<Shortcut> shortcut;
    std::optional<MenuIcon> icon;  // icon entries
};

struct Submenu;
using MenuEntry = std::variant<StandardItem, Submenu, PageItem>;

struct Submenu {
    std::string id;
    std::string title;
    bool enabled = true;
    std::vector<MenuEntry> items;
    std::optional<MenuIcon> icon;
};

struct MenuBar {
    std::string id;
    std::vector<Submenu> submenus;
    // The top-level submenu that lists the open windows below its own items; empty: none.
    std::string windows_menu_id{window_menu_id};
};

// The title as shown where "&" marks no mnemonic: one "&" is dropped, "&&" shows as "&".
std::string display_title(const std::string& stored);

}  // namespace shell::menu
