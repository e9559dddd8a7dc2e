#pragma once

#include "shell/commands/command_family.hpp"

namespace shell {

// "path": the user's and the application's folders, and lexical operations on path texts.
// Nothing reads or writes files; commands answer at once on the main thread.
class PathFamily final : public CommandFamily {
public:
    PathFamily() : CommandFamily("path") {}

private:
    Result<void> register_commands(const nlohmann::ordered_json* settings) override;
};

}  // namespace shell
