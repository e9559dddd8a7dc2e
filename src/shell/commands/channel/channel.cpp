/*
 * Sends numbered messages from native code to one page callback, and an end message once the last
 * handle is gone. open_channel reads the callback id from the argument and gets the shared
 * ChannelState from the port's OpenChannels. send takes the next index from that state, writes the
 * message into a script or parks it in the port's data queue, and posts the script through the
 * port.
 */
#include "shell/commands/channel/channel.hpp"

#include <atomic>
#include <utility>

#include "shell/bridge/decoder_messages.hpp"
#include "shell/bridge/json_text.hpp"
#include "shell/commands/channel/channel_family.hpp"
#include "shell/commands/channel/channel_port.hpp"
#include "shell/commands/channel/channel_scripts.hpp"

namespace shell {

// Shared by every handle of the channel; its end is the channel's end.
struct ChannelState {
    ChannelState(std::uint32_t callback_id, ChannelAddressee page,
                 std::shared_ptr<ChannelPort> to_page)
        : callback(callback_id), addressee(std::move(page)), port(std::move(to_page)) {}
    ChannelState(const ChannelState&) = delete;
    ChannelState& operator=(const ChannelState&) = delete;

    ~ChannelState() {
        // The end message reports how many messages went out; nobody is left to hear a failure.
        (void)port->post_script(addressee, channel_end_script(callback, next_index.load()));
    }

    const std::uint32_t callback;
    const ChannelAddressee addressee;
    // Shared ownership keeps the port alive for the destructor's post. The port's OpenChannels
    // refers back only weakly, so the two do not keep each other alive.
    const std::shared_ptr<ChannelPort> port;
    std::atomic<std::uint64_t> next_index{0};
};

std::uint32_t ChannelHandle::callback_id() const {
    return state_->callback;
}

Result<void> ChannelHandle::send(ChannelBody body) const {
    if (const auto* json = std::get_if<ChannelJson>(&body)) {
        // The text goes into a script as it is: it must be one JSON value and nothing else.
        if (auto valid = bridge::check_json(json->text); !valid) return valid;
    }
    // Taken after the JSON check, so a refused text uses up no index. Concurrent senders get
    // distinct indices.
    const std::uint64_t index = state_->next_index.fetch_add(1);
    std::string script;
    // Both limits are inclusive: 8191 bytes of JSON text go inline and 8192 are parked; for raw
    // bytes the border is 1023 and 1024.
    if (const auto* json = std::get_if<ChannelJson>(&body);
        json && json->text.size() <= channel_inline_json_limit) {
        script = channel_json_script(state_->callback, json->text, index);
    } else if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&body);
               bytes && bytes->size() <= channel_inline_bytes_limit) {
        script = channel_bytes_script(state_->callback, *bytes, index);
    } else {
        // Parked before the script is posted, so the body is already there when the page asks for
        // this id.
        const auto data_id = state_->port->data().park(state_->addressee, std::move(body));
        script = channel_fetch_script(data_id, state_->callback, index);
    }
    return state_->port->post_script(state_->addressee, std::move(script));
}

Result<ChannelHandle> open_channel(const nlohmann::ordered_json& value, const CommandInvocation& call,
                                   ShellServices& services) {
    if (!value.is_string()) return fail(bridge::invalid_type_message(value, "a string"));
    const auto& text = value.get_ref<const std::string&>();
    const std::string_view reference = text;
    // `__CHANNEL__:7` gives 7; a text without the prefix, or with nothing after it, gives no id.
    const auto id = reference.starts_with(channel_reference_prefix)
                        ? parse_channel_id(reference.substr(channel_reference_prefix.size()))
                        : std::nullopt;
    if (!id) {
        return fail("invalid channel value `" + text + "`, expected a string in the `" +
                    std::string(channel_reference_prefix) + "ID` format");
    }
    auto port = services.channel_port();
    if (!port) return fail("channels are not served here");
    ChannelAddressee addressee{call.webview_label, call.document};
    auto& open = port->open_channels();
    // The lambda runs inside find_or_open, under its mutex, so the captured references are still
    // valid and it must not call back into `open`.
    return ChannelHandle(open.find_or_open(addressee, *id, [&] {
        return std::make_shared<ChannelState>(*id, addressee, port);
    }));
}

}  // namespace shell
