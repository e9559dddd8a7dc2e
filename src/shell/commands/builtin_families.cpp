/*
 * Builds new family objects and hands their ownership to the caller. No family is initialised
 * here, and dispatch finds only the commands that have been added to a family, so the caller still
 * has to run initialise on each one before it can serve calls.
 */
#include "shell/commands/builtin_families.hpp"

#include "shell/commands/app/app_family.hpp"
#include "shell/commands/channel/channel_family.hpp"
#include "shell/commands/event/event_family.hpp"
#include "shell/commands/menu/menu_family.hpp"
#include "shell/commands/path/path_family.hpp"
#include "shell/commands/resources/image_family.hpp"
#include "shell/commands/resources/resources_family.hpp"
#include "shell/commands/webview/webview_family.hpp"
#include "shell/commands/window/window_family.hpp"

namespace shell {

std::vector<std::unique_ptr<CommandFamily>> builtin_families() {
    std::vector<std::unique_ptr<CommandFamily>> families;
    families.push_back(std::make_unique<PathFamily>());
    families.push_back(std::make_unique<EventFamily>());
    families.push_back(std::make_unique<WindowFamily>());
    families.push_back(std::make_unique<WebviewFamily>());
    families.push_back(std::make_unique<AppFamily>());
    families.push_back(std::make_unique<ResourcesFamily>());
    families.push_back(std::make_unique<ImageFamily>());
    families.push_back(std::make_unique<MenuFamily>());
    return families;
}

// Kept out of the list above, so a caller that wants the channel fetch command served has to add
// this family itself.
std::unique_ptr<CommandFamily> channel_family() { return std::make_unique<ChannelFamily>(); }

}  // namespace shell
