#pragma once

#include "shell/commands/command_family.hpp"

namespace shell {

// "resources": closing what other commands handed to the page by resource id.
class ResourcesFamily final : public CommandFamily {
public:
    ResourcesFamily() : CommandFamily("resources") {}

private:
    Result<void> register_commands(const nlohmann::ordered_json* settings) override;
};

}  // namespace shell
