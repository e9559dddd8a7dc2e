#include "shell/commands/channel.hpp"

namespace shell {

// Placeholder until channels are served: every channel value is refused.
struct ChannelHandle::State {
    std::uint32_t callback = 0;
};

std::uint32_t ChannelHandle::callback_id() const { return state_->callback; }

Result<void> ChannelHandle::send(ChannelBody) const { return fail("channels are not served yet"); }

Result<ChannelHandle> open_channel(const nlohmann::json&, const CommandInvocation&, ShellServices&) {
    return fail("channels are not served yet");
}

}  // namespace shell
