#pragma once

// Channel messages too large for a script wait here until the page fetches them. A body is
// handed out once, and only to the web view and document it was sent to: data ids are small
// counters that any page could guess, and the fetch command is open to every page.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "shell/commands/channel/channel_body.hpp"
#include "shell/platform/values.hpp"

namespace shell {

// The web view and committed document that a message is for.
struct ChannelAddressee {
    std::string webview_label;
    platform::DocumentGeneration document = 0;
    friend bool operator==(const ChannelAddressee&, const ChannelAddressee&) = default;
};

// One per application; any thread.
class ChannelDataQueue {
public:
    // Parks `body` for `addressee` under a fresh data id, which it returns.
    std::uint32_t park(ChannelAddressee addressee, ChannelBody body);
    // Removes and returns the body parked under `id` when `asker` is its addressee; for anyone
    // else (or an unknown id) nothing, and the body stays parked.
    std::optional<ChannelBody> take(std::uint32_t id, const ChannelAddressee& asker);

private:
    struct Parked {
        ChannelAddressee addressee;
        ChannelBody body;
    };
    std::atomic<std::uint32_t> next_id_{0};
    std::mutex mutex_;  // held for one insert or removal
    std::unordered_map<std::uint32_t, Parked> parked_;
};

}  // namespace shell
