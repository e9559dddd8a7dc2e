#pragma once

#include "shell/commands/command_family.hpp"

namespace shell {

// "window": queries and operations on the application's windows. Commands run as tasks and
// send their native work to the main thread.
class WindowFamily final : public CommandFamily {
public:
    WindowFamily() : CommandFamily("window") {}

private:
    Result<void> register_commands(const nlohmann::ordered_json* settings) override;
};

}  // namespace shell
