#pragma once

// The channels that are open, by the page callback they feed. A page may hand one channel to
// several commands (one handler for many menu entries); each command that names it gets the
// same channel, so its messages are counted once, in one sequence, and the page hears the end
// only when the last command lets go.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "shell/commands/channel/channel_data_queue.hpp"

namespace shell {

struct ChannelState;  // channel.cpp

// One per application; any thread.
class OpenChannels {
public:
    // The live channel that feeds `callback` of `addressee`, or else the one `make` creates,
    // which is remembered as long as some handle keeps it.
    std::shared_ptr<ChannelState> find_or_open(
        const ChannelAddressee& addressee, std::uint32_t callback,
        const std::function<std::shared_ptr<ChannelState>()>& make);

private:
    struct Entry {
        ChannelAddressee addressee;
        std::uint32_t callback = 0;
        std::weak_ptr<ChannelState> state;
    };
    std::mutex mutex_;  // held for one lookup
    std::vector<Entry> open_;  // few: the channels of the pages shown
};

}  // namespace shell
