#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "shell/commands/command_family.hpp"

namespace shell {

// The bridge's streaming-channel family. Its one command, fetch, hands the page a message that
// was too large to push inline, by the data id in the "Shell-Channel-Id" header.
class ChannelFamily final : public CommandFamily {
public:
    ChannelFamily() : CommandFamily("__SHELL_CHANNEL__") {}

private:
    Result<void> register_commands(const nlohmann::ordered_json* settings) override;
};

// The data id of a "Shell-Channel-Id" value: an unsigned 32-bit decimal number.
std::optional<std::uint32_t> parse_channel_id(std::string_view value);

}  // namespace shell
