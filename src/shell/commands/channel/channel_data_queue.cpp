#include "shell/commands/channel/channel_data_queue.hpp"

#include <utility>

namespace shell {

std::uint32_t ChannelDataQueue::park(ChannelAddressee addressee, ChannelBody body) {
    Parked entry{std::move(addressee), std::move(body)};
    for (;;) {
        const std::uint32_t id = next_id_.fetch_add(1, std::memory_order_relaxed);
        const std::lock_guard lock(mutex_);
        // After the counter wraps, an id may still be taken by a body never fetched: skip it
        // rather than lose that body.
        if (parked_.try_emplace(id, std::move(entry)).second) return id;
    }
}

std::optional<ChannelBody> ChannelDataQueue::take(std::uint32_t id, const ChannelAddressee& asker) {
    const std::lock_guard lock(mutex_);
    const auto found = parked_.find(id);
    if (found == parked_.end() || !(found->second.addressee == asker)) return std::nullopt;
    ChannelBody body = std::move(found->second.body);
    parked_.erase(found);
    return body;
}

}  // namespace shell
