/*
 * Builds the menu bar as plain data, with no native widget involved. default_menu makes each list
 * of entries through standard_item, which joins the fixed title and shortcut of a kind with the
 * application's name, then wraps the lists in submenus and moves those into the bar. The id
 * generator belongs to the caller and keeps counting across calls, so the order of building
 * decides the ids, while a separate list at the end decides the order in the bar. find_submenu
 * then searches such a bar by id.
 */
#include "shell/menu/default_menu.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <utility>
#include <vector>

namespace shell::menu {

namespace {

// A standard item's title when none is given, and its macOS shortcut.
struct KindDefaults {
    // A view is enough because defaults_of fills it from string literals only, which live as long
    // as the program.
    std::string_view title;
    std::optional<Shortcut> shortcut;
};

Shortcut command(std::string key) {
    return Shortcut{.command = true, .key = std::move(key)};
}

KindDefaults defaults_of(StandardKind kind) {
    switch (kind) {
        case StandardKind::about:
            return {"About", std::nullopt};
        case StandardKind::services:
            return {"Services", std::nullopt};
        case StandardKind::hide:
            return {"Hide", command("h")};
        case StandardKind::hide_others:
            return {"Hide Others", Shortcut{.command = true, .option = true, .key = "h"}};
        case StandardKind::quit:
            return {"Quit", command("q")};
        case StandardKind::close_window:
            return {"C&lose Window", command("w")};
        case StandardKind::undo:
            return {"Undo", command("z")};
        // Shift is a flag of its own, so the key stays the same lower-case "z" that undo uses.
        case StandardKind::redo:
            return {"Redo", Shortcut{.command = true, .shift = true, .key = "z"}};
        case StandardKind::cut:
            return {"Cu&t", command("x")};
        case StandardKind::copy:
            return {"&Copy", command("c")};
        case StandardKind::paste:
            return {"&Paste", command("v")};
        case StandardKind::select_all:
            return {"Select &All", command("a")};
        case StandardKind::full_screen:
            return {"Toggle Full Screen", Shortcut{.command = true, .control = true, .key = "f"}};
        case StandardKind::minimize:
            return {"&Minimize", command("m")};
        case StandardKind::maximize:
            return {"Zoom", std::nullopt};
        case StandardKind::show_all:
            return {"Show All", std::nullopt};
        case StandardKind::separator:
            // A separator has neither title nor shortcut and takes the empty answer after the
            // switch.
            break;
    }
    return {"", std::nullopt};
}

// Trims Unicode white space from both ends of UTF-8 text; bytes that are not valid UTF-8 stop
// the trimming rather than being dropped.
std::string trim_white_space(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        // U8_NEXT moves `next` past one code point and makes `c` negative for ill-formed bytes;
        // `begin` follows only once the code point proves to be white space.
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        begin = next;
    }
    std::int32_t end = length;
    // The lower bound is `begin`, so the scans cannot cross: text of white space alone ends with
    // both equal and gives an empty string, while " a " gives begin 1 and end 2.
    while (end > begin) {
        std::int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return std::string(
        text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

// About, hide and quit name the running application: "About TALVESCO"; with no name, "About".
bool names_application(StandardKind kind) {
    return kind == StandardKind::about || kind == StandardKind::hide || kind == StandardKind::quit;
}

// Every call uses up one id, separators included, so adding or removing an entry shifts all ids
// drawn later.
MenuEntry standard(StandardKind kind, MenuIdGenerator& ids, std::string_view application_name) {
    return standard_item(kind, ids.next(), application_name);
}

Submenu submenu(std::string id, std::string title, std::vector<MenuEntry> items) {
    return Submenu{
        .id = std::move(id), .title = std::move(title), .enabled = true, .items = std::move(items)};
}

AboutMetadata about_metadata(const DefaultMenuInputs& inputs) {
    AboutMetadata about;
    about.name = inputs.package_name;
    about.version = inputs.version;
    about.copyright = inputs.copyright;
    // Without a publisher the author list stays unset rather than becoming an empty list.
    if (inputs.publisher) {
        about.authors = std::vector<std::string>{*inputs.publisher};
    }
    return about;
}

}  // namespace

StandardItem standard_item(StandardKind kind, std::string id, std::string_view application_name) {
    KindDefaults defaults = defaults_of(kind);
    std::string title(defaults.title);
    if (names_application(kind)) {
        // With "Demo", quit becomes "Quit Demo"; an empty name leaves "Quit ", whose joining space
        // the trim removes.
        title = trim_white_space(title + " " + std::string(application_name));
    }
    return StandardItem{.id = std::move(id),
                        .kind = kind,
                        .title = std::move(title),
                        .enabled = true,
                        .shortcut = std::move(defaults.shortcut),
                        .about = std::nullopt};
}

Result<MenuBar> default_menu(const DefaultMenuInputs& inputs, MenuIdGenerator& ids) {
    const std::string_view name = inputs.application_name;
    AboutMetadata about = about_metadata(inputs);
    // Each argument list below draws ids; braced lists evaluate left to right, and each
    // submenu's id is drawn only after its items, so the ids follow the building order.
    using K = StandardKind;

    // Built first although it stands fifth in the bar. With a fresh generator these items get 0 to
    // 3, the application items 4 to 11 and their submenu 12, File 13 and 14, Edit 15 to 22, View
    // 23 and 24, and the bar 25.
    std::vector<MenuEntry> window_items{
        standard(K::minimize, ids, name), standard(K::maximize, ids, name),
        standard(K::separator, ids, name), standard(K::close_window, ids, name)};
    // Window and Help carry fixed ids, by which they can be found again, and draw no number.
    Submenu window = submenu(std::string(window_menu_id), "Window", std::move(window_items));
    Submenu help = submenu(std::string(help_menu_id), "Help", {});

    std::vector<MenuEntry> app_items{
        standard(K::about, ids, name),     standard(K::separator, ids, name),
        standard(K::services, ids, name),  standard(K::separator, ids, name),
        standard(K::hide, ids, name),      standard(K::hide_others, ids, name),
        standard(K::separator, ids, name), standard(K::quit, ids, name)};
    // The about item has to stay at the front: another standard item placed there would receive
    // the metadata instead.
    std::get<StandardItem>(app_items.front()).about = std::move(about);
    Submenu application = submenu(ids.next(), inputs.package_name, std::move(app_items));

    std::vector<MenuEntry> file_items{standard(K::close_window, ids, name)};
    Submenu file = submenu(ids.next(), "File", std::move(file_items));

    std::vector<MenuEntry> edit_items{
        standard(K::undo, ids, name),      standard(K::redo, ids, name),
        standard(K::separator, ids, name), standard(K::cut, ids, name),
        standard(K::copy, ids, name),      standard(K::paste, ids, name),
        standard(K::select_all, ids, name)};
    Submenu edit = submenu(ids.next(), "Edit", std::move(edit_items));

    std::vector<MenuEntry> view_items{standard(K::full_screen, ids, name)};
    Submenu view = submenu(ids.next(), "View", std::move(view_items));

    MenuBar bar;
    bar.id = ids.next();
    bar.submenus.reserve(6);
    // Pointers let the loop move each submenu out of its local variable; an initializer list of
    // Submenu values would force copies.
    for (Submenu* entry : {&application, &file, &edit, &view, &window, &help}) {
        bar.submenus.push_back(std::move(*entry));
    }
    return bar;
}

// Compares top-level ids only, without descending into items, and returns the first match.
std::optional<std::size_t> find_submenu(const MenuBar& bar, std::string_view id) {
    for (std::size_t i = 0; i < bar.submenus.size(); ++i) {
        if (bar.submenus[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace shell::menu
