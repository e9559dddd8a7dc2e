#pragma once

// The application menu bar that the shell installs when the program gives none.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/base/error.hpp"
#include "shell/menu/menu_model.hpp"

namespace shell::menu {

// Hands out generated menu identifiers: decimal numbers from a counter. One generator serves
// every menu of a run; menus are built on the main thread only, so it needs no lock.
class MenuIdGenerator {
public:
    std::string next() { return std::to_string(next_++); }

private:
    std::uint64_t next_ = 0;
};

struct DefaultMenuInputs {
    std::string package_name;  // the application submenu's title and the About name
    std::string version;       // the package version, already printed ("1.0.0")
    std::optional<std::string> copyright;
    std::optional<std::string> publisher;
    // The running application's name as the platform reports it (may be empty); used for the
    // about, hide and quit titles.
    std::string application_name;
};

// The application, File, Edit, View, Window and Help submenus with their standard items. Ids
// are drawn in building order: the Window items, then the application, File, Edit and View
// items each followed by their submenu, and the bar last.
Result<MenuBar> default_menu(const DefaultMenuInputs& inputs, MenuIdGenerator& ids);

// A standard item of `kind` with its usual title and shortcut; about, hide and quit name the
// application ("About NAME").
StandardItem standard_item(StandardKind kind, std::string id, std::string_view application_name);

// The position of the top-level submenu with this id, if any.
std::optional<std::size_t> find_submenu(const MenuBar& bar, std::string_view id);

}  // namespace shell::menu
