/*
 * Passes channel scripts to the shell until close clears the pointer. post_script holds the shared
 * lock through the whole delivery, so posts can overlap but the shell cannot be detached in the
 * middle of one.
 */
#include "shell/commands/channel/channel_port.hpp"

#include <mutex>
#include <utility>

#include "shell/commands/shell_services.hpp"

namespace shell {

Result<void> ChannelPort::post_script(const ChannelAddressee& addressee, std::string script) const {
    const std::shared_lock lock(mutex_);
    if (!services_) return fail("the application has ended");
    return services_->deliver_script_to_document(addressee.webview_label, addressee.document,
                                              std::move(script));
}

void ChannelPort::close() {
    const std::unique_lock lock(mutex_);
    services_ = nullptr;
}

}  // namespace shell
