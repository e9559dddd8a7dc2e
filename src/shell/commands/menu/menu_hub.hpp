#pragma once

// What the page's menus share across calls and web views: the menu channels (any thread) and
// the menus installed in the platform (main thread only). The shell owns one.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "shell/commands/menu/menu_objects.hpp"
#include "shell/menu/default_menu.hpp"
#include "shell/platform/platform.hpp"

namespace shell {

// Sends one JSON text to the page; the handle of a streaming channel inside.
using MenuChannel = std::function<void(const std::string& json_text)>;

// Entry id -> the channel that hears of its activations. Entries stay for the life of the
// application; a later entry with the same id takes the id over. Any thread; the lock is held
// for one lookup or update.
class MenuChannels {
public:
    void remember(const std::string& entry_id, MenuChannel channel);
    // Sends the id, as a JSON text, over its channel; false when it has none.
    bool deliver(const std::string& entry_id) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, MenuChannel, std::less<>> channels_;
};

// The installed menus. Main thread only: every member is read and changed there.
struct MainThreadMenus {
    // The handlers that reach the shell, given with every menu handed to the platform.
    platform::MenuEvents events;
    // The shell's own application menu while no page menu replaced it; it gets a resource id
    // when a page takes it over.
    std::optional<menu::MenuBar> startup_menu;
    std::shared_ptr<MenuNode> app_menu;
    std::map<platform::WindowId, std::shared_ptr<MenuNode>> window_menus;
    std::map<platform::WindowId, std::shared_ptr<MenuNode>> popups;  // the last one per window
    std::weak_ptr<MenuNode> windows_menu;  // set_as_windows_menu_for_nsapp
    std::weak_ptr<MenuNode> help_menu;     // set_as_help_menu_for_nsapp
    menu::MenuIdGenerator ids;             // ids of nodes that the page names none for

    // Hands every installed page menu to the platform again, so that changes show. Windows
    // that are gone are forgotten.
    void render_installed(platform::Platform& platform);
    // The user toggled a check entry: every check node with that id follows.
    void on_check_toggled(const std::string& entry_id, bool checked, platform::Platform& platform);
};

struct MenuHub {
    MenuChannels channels;
    MainThreadMenus main_thread;
};

}  // namespace shell
