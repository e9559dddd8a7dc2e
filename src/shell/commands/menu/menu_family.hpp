#pragma once

// "menu": native menus that the page builds, installs as the application's or a window's menu
// bar or shows as context menus, and whose activations reach the page over channels.
//
// Every command runs as one step on the main thread (menu objects live there); within the
// dispatch when the call arrives on the main thread, so calls take effect in call order.

#include <functional>

#include <nlohmann/json.hpp>

#include "shell/commands/command_family.hpp"
#include "shell/commands/menu/menu_hub.hpp"

namespace shell {

// Opens the channel that a "handler" value names. The default opens the page's streaming
// channel; tests put a recorder here.
using MenuChannelOpener = std::function<Result<MenuChannel>(
    const nlohmann::ordered_json& value, const CommandInvocation& call, ShellServices& shell)>;

MenuChannelOpener streaming_menu_channels();

class MenuFamily final : public CommandFamily {
public:
    explicit MenuFamily(MenuChannelOpener open_channel = streaming_menu_channels())
        : CommandFamily("menu"), open_channel_(std::move(open_channel)) {}

private:
    Result<void> register_commands(const nlohmann::ordered_json* settings) override;

    MenuChannelOpener open_channel_;
};

}  // namespace shell
