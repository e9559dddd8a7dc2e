#include "shell/commands/channel/open_channels.hpp"

#include <algorithm>

namespace shell {

std::shared_ptr<ChannelState> OpenChannels::find_or_open(
    const ChannelAddressee& addressee, std::uint32_t callback,
    const std::function<std::shared_ptr<ChannelState>()>& make) {
    const std::lock_guard lock(mutex_);
    // Channels whose last handle went have sent their end; a new one for their callback
    // starts afresh.
    std::erase_if(open_, [](const Entry& entry) { return entry.state.expired(); });
    const auto found = std::ranges::find_if(open_, [&](const Entry& entry) {
        return entry.callback == callback && entry.addressee == addressee;
    });
    if (found != open_.end()) {
        if (auto live = found->state.lock()) return live;
    }
    auto made = make();
    open_.push_back({addressee, callback, made});
    return made;
}

}  // namespace shell
