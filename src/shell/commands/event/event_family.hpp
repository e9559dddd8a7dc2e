#pragma once

#include "shell/commands/command_family.hpp"

namespace shell {

// "event": page listeners and emissions. Commands run as tasks on the shell's task pool.
class EventFamily final : public CommandFamily {
public:
    EventFamily() : CommandFamily("event") {}

private:
    Result<void> register_commands(const nlohmann::ordered_json* settings) override;
};

}  // namespace shell
