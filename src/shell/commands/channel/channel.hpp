#pragma once

// Streaming channels: a page callback that the native side calls any number of times, each
// time with the next message and its index, and once more at the end. Small messages go into
// the page as a callback script; large ones are parked and fetched by the page.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/base/error.hpp"
#include "shell/commands/channel/channel_body.hpp"
#include "shell/commands/command_family.hpp"

namespace shell {

// The channel reference prefix: a page passes a channel as this text and its callback id.
inline constexpr std::string_view channel_reference_prefix = "__CHANNEL__:";
// The largest bodies that travel inside the callback script; larger ones are parked.
inline constexpr std::size_t channel_inline_json_limit = 8191;
inline constexpr std::size_t channel_inline_bytes_limit = 1023;

struct ChannelState;

// The native side of one channel. Copies share one channel, and so do the handles opened for
// the same page callback; when the last of them goes, the page receives the end message. Any
// thread may send and copy.
class ChannelHandle {
public:
    explicit ChannelHandle(std::shared_ptr<ChannelState> state) : state_(std::move(state)) {}

    std::uint32_t callback_id() const;
    // Delivers one message; fails when its script cannot reach the web view, or when a JSON
    // text is not one valid JSON value.
    Result<void> send(ChannelBody body) const;
    Result<void> send_json(std::string json_text) const {
        return send(ChannelJson{std::move(json_text)});
    }

private:
    std::shared_ptr<ChannelState> state_;
};

// The channel that the command argument `value` names, for the web view and document that made
// the call: the one already open for that callback, or a new one whose first index is 0. Fails with the "invalid channel value" text, or the argument type error; callers
// put it into their argument failure (ArgumentReader::invalid).
Result<ChannelHandle> open_channel(const nlohmann::ordered_json& value, const CommandInvocation& call,
                                   ShellServices& services);

}  // namespace shell
