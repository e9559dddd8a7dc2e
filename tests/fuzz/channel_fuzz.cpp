// Channel references and the fetch header, from page input: open_channel and parse_channel_id
// agree with a plain reading of "__CHANNEL__:" + optional "+" + a decimal u32, the fetch
// command answers every header with one of its two failures or the parked body (and that only
// for its own id), and a channel sends a text only when it is one JSON value.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "shell/bridge/json_text.hpp"
#include "shell/commands/channel/channel.hpp"
#include "shell/commands/channel/channel_family.hpp"
#include "support/fake_services.hpp"

namespace {

// Digits only after an optional "+", at least one, at most 4294967295.
std::optional<std::uint32_t> plain_id(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xffffffffu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

shell::testing::FakeServices& services() {
    static auto* made = [] {
        auto* s = new shell::testing::FakeServices;
        s->webviews.push_back({"main", "main", 1});
        return s;
    }();
    return *made;
}

shell::CommandInvocation invocation(std::vector<shell::platform::Header> headers,
                                    shell::bridge::CallResponder responder) {
    return shell::CommandInvocation{.command = "fetch",
                                    .call = {.command = "plugin:__SHELL_CHANNEL__|fetch",
                                             .headers = std::move(headers)},
                                    .webview_label = "main",
                                    .window_label = "main",
                                    .document = 1,
                                    .grants = std::nullopt,
                                    .responder = std::move(responder)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0] % 3;
    // Inline sizes only: a parked text would stay in the queue across inputs.
    const std::string text(reinterpret_cast<const char*>(data + 1),
                           std::min(size - 1, shell::channel_inline_json_limit));
    auto& shell_services = services();
    shell_services.posted_scripts.clear();

    if (mode == 0) {  // a channel reference
        auto channel = shell::open_channel(text, invocation({}, {}), shell_services);
        const std::string_view view = text;
        const auto expected = view.starts_with(shell::channel_reference_prefix)
                                  ? plain_id(view.substr(shell::channel_reference_prefix.size()))
                                  : std::nullopt;
        if (static_cast<bool>(channel) != expected.has_value()) std::abort();
        if (channel && channel->callback_id() != *expected) std::abort();
        if (!channel && !channel.error().message.starts_with("invalid channel value `" + text + "`"))
            std::abort();
        return 0;
    }

    if (mode == 1) {  // a fetch header, with one body parked under a known id
        if (shell::parse_channel_id(text) != plain_id(text)) std::abort();
        auto channel = shell::open_channel("__CHANNEL__:1", invocation({}, {}), shell_services);
        if (!channel || !channel->send_json('"' + std::string(9000, 'x') + '"')) std::abort();
        const auto last_script = shell_services.posted_scripts.texts().back();
        const auto open = last_script.find('(');
        const auto parked = std::stoul(last_script.substr(open + 1));
        std::string answer;
        const shell::bridge::CallResponder responder([&](shell::bridge::CallOutcome outcome) {
            if (std::holds_alternative<shell::bridge::JsonSuccess>(outcome)) answer = "body";
            else if (auto* failed = std::get_if<shell::bridge::CallFailure>(&outcome))
                answer = failed->value.get<std::string>();
        });
        shell::ChannelFamily family;
        if (!family.initialise(nullptr)) std::abort();
        family.dispatch(invocation({{"Shell-Channel-Id", text}}, responder), shell_services);
        const auto id = plain_id(text);
        const std::string expected = !id                ? "missing channel id header"
                                     : *id == parked ? "body"
                                                     : "data not found";
        if (answer != expected) std::abort();
        if (answer != "body") {  // leave nothing behind for the next input
            family.dispatch(invocation({{"Shell-Channel-Id", std::to_string(parked)}}, {}),
                            shell_services);
        }
        return 0;
    }

    // A message text: sent only when it is one JSON value.
    auto channel = shell::open_channel("__CHANNEL__:2", invocation({}, {}), shell_services);
    if (!channel) std::abort();
    const bool valid = static_cast<bool>(shell::bridge::check_json(text));
    if (static_cast<bool>(channel->send_json(text)) != valid) std::abort();
    return 0;
}
