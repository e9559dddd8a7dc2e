#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace shell::menu {

// A keyboard shortcut as the menu defines it (macOS modifier names); a backend maps it to its
// own keys (on Linux, Command becomes Ctrl).
struct Shortcut {
    bool command = false;
    bool shift = false;
    bool option = false;
    bool control = false;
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

struct Submenu;
using MenuEntry = std::variant<StandardItem, Submenu>;

struct Submenu {
    std::string id;
    std::string title;
    bool enabled = true;
    std::vector<MenuEntry> items;
};

struct MenuBar {
    std::string id;
    std::vector<Submenu> submenus;
};

// The title as shown where "&" marks no mnemonic: one "&" is dropped, "&&" shows as "&".
std::string display_title(const std::string& stored);

}  // namespace shell::menu
