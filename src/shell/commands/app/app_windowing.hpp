#pragma once

// The app family's commands that act on the platform: showing and hiding the application, its
// theme, its dock entry and the web views' data stores. They answer within the dispatch, which
// runs on the main thread.

#include <string>
#include <utility>
#include <vector>

#include "shell/commands/command_family.hpp"

namespace shell {

std::vector<std::pair<std::string, CommandHandler>> app_windowing_commands();

}  // namespace shell
