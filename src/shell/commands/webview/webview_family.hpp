#pragma once

#include "shell/commands/command_family.hpp"

namespace shell {

// "webview": queries and operations on the application's web views. Commands run as tasks and
// send their native work to the main thread.
class WebviewFamily final : public CommandFamily {
public:
    WebviewFamily() : CommandFamily("webview") {}

private:
    Result<void> register_commands(const nlohmann::ordered_json* settings) override;
};

}  // namespace shell
