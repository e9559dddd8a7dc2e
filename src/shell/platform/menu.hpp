#pragma once

// The handlers of native menus (their model is shell/menu's).

#include <functional>
#include <string>

#include "shell/menu/menu_model.hpp"

namespace shell::platform {

// Handlers the shell gives for menu activations. Standard items act by themselves; only items
// of page-made menus reach the shell, as their ids.
struct MenuEvents {
    std::function<void(const std::string& item_id)> activated;
    // A check entry that the user toggled, with its new state; comes before `activated`.
    std::function<void(const std::string& item_id, bool checked)> check_toggled;
};

}  // namespace shell::platform
