#pragma once

// What channels reach of the shell: its one data queue and a way to post scripts into a page.
// Channel handles share it, so a handle kept past the shell's end (a family's table torn down
// late) finds the port closed rather than a shell that is gone.

#include <memory>
#include <shared_mutex>
#include <string>

#include "shell/base/error.hpp"
#include "shell/commands/channel/channel_data_queue.hpp"
#include "shell/commands/channel/open_channels.hpp"

namespace shell {

class ShellServices;

class ChannelPort {
public:
    explicit ChannelPort(ShellServices& services) : services_(&services) {}

    ChannelDataQueue& data() { return data_; }
    OpenChannels& open_channels() { return open_; }
    // Any thread: see ShellServices::deliver_script_to_document. Fails once the port is closed.
    Result<void> post_script(const ChannelAddressee& addressee, std::string script) const;
    // The shell's end: later scripts fail. Waits for posts under way.
    void close();

private:
    mutable std::shared_mutex mutex_;  // shared for one post, exclusive to close
    ShellServices* services_;          // not owned; null once closed
    ChannelDataQueue data_;
    OpenChannels open_;
};

}  // namespace shell
