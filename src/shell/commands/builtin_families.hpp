#pragma once

#include <memory>
#include <vector>

#include "shell/commands/command_family.hpp"

namespace shell {

// The built-in command families in their registration order: "path", "event", "window",
// "webview", "app", "resources", "image", "menu".
std::vector<std::unique_ptr<CommandFamily>> builtin_families();

// The streaming-channel family "__SHELL_CHANNEL__", registered after the built-in ones.
std::unique_ptr<CommandFamily> channel_family();

}  // namespace shell
