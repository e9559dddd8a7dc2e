/*
 * Answers the page's request for a parked channel message. The handler reads the data id from the
 * header, takes the body out of the port's queue and responds with JSON or raw bytes, whichever
 * was parked. Taking removes the body, so a second fetch of the same id gets "data not found".
 */
#include "shell/commands/channel/channel_family.hpp"

#include <charconv>

#include "shell/commands/answers.hpp"
#include "shell/commands/channel/channel_port.hpp"

namespace shell {

std::optional<std::uint32_t> parse_channel_id(std::string_view value) {
    // from_chars accepts no plus sign, so one is dropped first: "+7" gives 7.
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    std::uint32_t id = 0;
    const auto* end = value.data() + value.size();
    const auto parsed = std::from_chars(value.data(), end, id);
    // Refuses an empty value or lone "+", a number above 4294967295, and trailing characters as in
    // "7x".
    if (value.empty() || parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
    return id;
}

Result<void> ChannelFamily::register_commands(const nlohmann::ordered_json*) {
    return add("fetch", [](CommandInvocation call, ShellServices& services) {
        const auto header = bridge::find_header(call.call.headers, "Shell-Channel-Id");
        const auto id = header ? parse_channel_id(*header) : std::nullopt;
        if (!id) return answer_failure(call, "missing channel id header");
        // No access check guards this command and data ids are easy to guess: a body goes
        // only to the web view and document it was sent to.
        const auto port = services.channel_port();
        auto body =
            port ? port->data().take(*id, ChannelAddressee{call.webview_label, call.document})
                 : std::nullopt;
        if (!body) return answer_failure(call, "data not found");
        if (auto* json = std::get_if<ChannelJson>(&*body)) {
            // ChannelHandle::send checked this text before parking it, so it goes out unparsed.
            call.responder.respond(bridge::JsonSuccess{std::move(json->text)});
        } else {
            call.responder.respond(
                bridge::RawSuccess{std::move(std::get<std::vector<std::uint8_t>>(*body))});
        }
    });
}

}  // namespace shell
