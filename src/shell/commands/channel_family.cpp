/*
 * Registers a fetch command that answers with a failure in either case: one message when the
 * header is absent or holds no readable id, another when the id is well formed.
 */
#include "shell/commands/channel_family.hpp"

#include <charconv>

#include "shell/commands/answers.hpp"

namespace shell {

std::optional<std::uint32_t> parse_channel_id(std::string_view value) {
    // from_chars takes no plus sign, so "+12" is read as 12, while a lone "+" becomes empty and
    // gives no id.
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    std::uint32_t id = 0;
    const auto* end = value.data() + value.size();
    const auto parsed = std::from_chars(value.data(), end, id);
    if (value.empty() || parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
    return id;
}

Result<void> ChannelFamily::register_commands(const nlohmann::json*) {
    return add("fetch", [](CommandInvocation call, ShellServices&) {
        const auto header = bridge::find_header(call.call.headers, "Shell-Channel-Id");
        const auto id = header ? parse_channel_id(*header) : std::nullopt;
        if (!id) return answer_failure(call, "missing channel id header");
        // No command of this shell parks channel data yet, so no id is ever found.
        answer_failure(call, "data not found");
    });
}

}  // namespace shell
