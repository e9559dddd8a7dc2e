/*
 * Removes mnemonic marks from stored menu titles.
 */
#include "shell/menu/menu_model.hpp"

namespace shell::menu {

std::string display_title(const std::string& stored) {
    std::string shown;
    shown.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '&') {
            // Pairs are taken from the left: "&&&x" shows as "&x", and a single "&" at the end
            // vanishes.
            if (i + 1 < stored.size() && stored[i + 1] == '&') {
                shown += '&';
                ++i;
            }
            continue;
        }
        shown += stored[i];
    }
    return shown;
}

}  // namespace shell::menu
