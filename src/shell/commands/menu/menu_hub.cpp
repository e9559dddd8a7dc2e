#include "shell/commands/menu/menu_hub.hpp"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace shell {

void MenuChannels::remember(const std::string& entry_id, MenuChannel channel) {
    std::lock_guard lock(mutex_);
    channels_.insert_or_assign(entry_id, std::move(channel));
}

bool MenuChannels::deliver(const std::string& entry_id) const {
    MenuChannel channel;
    {
        std::lock_guard lock(mutex_);
        const auto found = channels_.find(entry_id);
        if (found == channels_.end()) return false;
        channel = found->second;
    }
    channel(nlohmann::ordered_json(entry_id).dump());
    return true;
}

void MainThreadMenus::render_installed(platform::Platform& platform) {
    if (app_menu) (void)platform.set_application_menu(bar_snapshot(*app_menu), events);
    for (auto it = window_menus.begin(); it != window_menus.end();) {
        if (platform.set_window_menu(it->first, bar_snapshot(*it->second), events))
            ++it;
        else
            it = window_menus.erase(it);
    }
}

void MainThreadMenus::on_check_toggled(const std::string& entry_id, bool checked,
                                       platform::Platform& platform) {
    std::set<const MenuNode*> seen;
    std::vector<MenuNode*> pending;
    auto visit_root = [&](const std::shared_ptr<MenuNode>& root) {
        if (root) pending.push_back(root.get());
    };
    visit_root(app_menu);
    for (const auto& [window, node] : window_menus) visit_root(node);
    for (const auto& [window, node] : popups) visit_root(node);
    bool changed = false;
    while (!pending.empty()) {
        MenuNode* node = pending.back();
        pending.pop_back();
        if (!seen.insert(node).second) continue;
        if (node->kind == MenuEntryKind::check && node->id == entry_id && node->checked != checked) {
            node->checked = checked;
            changed = true;
        }
        for (const auto& child : node->children) pending.push_back(child.get());
    }
    // Other places that show the same entry follow too.
    if (changed) render_installed(platform);
}

}  // namespace shell
