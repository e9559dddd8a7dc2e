// The shell as the shipped program builds it, plus a "probe" command family that sends the
// messages a test page asks for over a channel, so that end-to-end tests can drive channels
// with chosen sizes, raw bytes and several sending threads. It also opens a second window,
// "second", at /second, to call from another web view. Test-only: the probe's grant is added
// to this program's copy of the access table; the shipped program's table stays as it is.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "context/access_tables.hpp"
#include "context/context_builder.hpp"
#include "lib/app_lib.hpp"
#include "shell/commands/answers.hpp"
#include "shell/commands/arguments.hpp"
#include "shell/commands/channel/channel.hpp"

namespace {

using shell::ChannelBody;
using shell::ChannelHandle;
using shell::CommandInvocation;
using shell::ShellServices;

// The probe predicts the data id of each body it parks: ids count up from 0 per run, and in
// this program nothing else sends bodies that large.
std::atomic<std::uint32_t> parked_so_far{0};

bool parks(const ChannelBody& body) {
    if (const auto* json = std::get_if<shell::ChannelJson>(&body))
        return json->text.size() > shell::channel_inline_json_limit;
    return std::get<std::vector<std::uint8_t>>(body).size() > shell::channel_inline_bytes_limit;
}

// {"jsonSize": n}: a JSON string of n bytes; {"bytes": n}: n bytes counting up from 0;
// {"json": value}: that value.
std::optional<ChannelBody> message_of(const nlohmann::ordered_json& wanted) {
    if (!wanted.is_object()) return std::nullopt;
    if (auto size = wanted.find("jsonSize"); size != wanted.end() && size->is_number_unsigned()) {
        const auto n = size->get<std::size_t>();
        if (n < 2 || n > (1u << 24)) return std::nullopt;
        return shell::ChannelJson{'"' + std::string(n - 2, 'j') + '"'};
    }
    if (auto size = wanted.find("bytes"); size != wanted.end() && size->is_number_unsigned()) {
        const auto n = size->get<std::size_t>();
        if (n > (1u << 24)) return std::nullopt;
        // One period written, then doubled: the benchmark's 16 MiB bodies are built at
        // memory speed, as the floor builds its own.
        std::vector<std::uint8_t> bytes(n);
        for (std::size_t i = 0; i < n && i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
        for (std::size_t filled = 256; filled < n; filled *= 2)
            std::copy_n(bytes.begin(), std::min(filled, n - filled), bytes.begin() + filled);
        return bytes;
    }
    if (auto value = wanted.find("json"); value != wanted.end()) return shell::ChannelJson{value->dump()};
    return std::nullopt;
}

// Sends and answers the data id the body got, or null when it went inline.
nlohmann::ordered_json send_one(const ChannelHandle& channel, ChannelBody body) {
    const bool parked = parks(body);
    const auto id = parked ? parked_so_far.fetch_add(1) : 0;
    if (auto sent = channel.send(std::move(body)); !sent) return sent.error().message;
    return parked ? nlohmann::ordered_json(id) : nlohmann::ordered_json(nullptr);
}

class ProbeFamily final : public shell::CommandFamily {
public:
    ProbeFamily() : CommandFamily("probe") {}

private:
    shell::Result<void> register_commands(const nlohmann::ordered_json*) override {
        // send {channel, messages}: the messages in order, then the channel ends.
        if (auto added = add("send", [](CommandInvocation call, ShellServices& services) {
                shell::ArgumentReader args(call.call.body, call.command);
                auto channel = open(args, call, services);
                auto messages = args.required_value("messages");
                if (!channel || !messages || !messages->is_array())
                    return shell::answer_failure(call, "bad probe arguments");
                nlohmann::ordered_json ids = nlohmann::ordered_json::array();
                for (const auto& wanted : *messages) {
                    auto body = message_of(wanted);
                    if (!body) return shell::answer_failure(call, "bad message " + wanted.dump());
                    ids.push_back(send_one(*channel, std::move(*body)));
                }
                shell::answer(call, ids);
            });
            !added) {
            return added;
        }
        // send_threads {channel, threads, perThread}: each thread sends {"thread": t, "seq": i}
        // for i = 0.. in turn, every fifth one padded past the inline limit.
        if (auto added = add("send_threads", [](CommandInvocation call, ShellServices& services) {
                shell::ArgumentReader args(call.call.body, call.command);
                auto channel = open(args, call, services);
                auto threads = args.whole_u32("threads");
                auto per_thread = args.whole_u32("perThread");
                if (!channel || !threads || !per_thread || *threads > 16 || *per_thread > 1000)
                    return shell::answer_failure(call, "bad probe arguments");
                std::vector<std::thread> senders;
                for (std::uint32_t t = 0; t < *threads; ++t) {
                    senders.emplace_back([channel = *channel, t, n = *per_thread] {
                        for (std::uint32_t i = 0; i < n; ++i) {
                            nlohmann::ordered_json message{{"thread", t}, {"seq", i}};
                            if (i % 5 == 0) message["pad"] = std::string(9000, 'p');
                            (void)send_one(channel, shell::ChannelJson{message.dump()});
                        }
                    });
                }
                for (auto& sender : senders) sender.join();
                shell::answer(call, nullptr);
            });
            !added) {
            return added;
        }
        // hold {channel}: keeps the channel open, for send_held.
        if (auto added = add("hold", [this](CommandInvocation call, ShellServices& services) {
                shell::ArgumentReader args(call.call.body, call.command);
                auto channel = open(args, call, services);
                if (!channel) return shell::answer_failure(call, "bad probe arguments");
                const std::lock_guard lock(mutex_);
                held_.emplace(*channel);
                shell::answer(call, nullptr);
            });
            !added) {
            return added;
        }
        // send_held {bytes}: sends that many bytes over the held channel, from whichever page
        // asks; answers the data id.
        return add("send_held", [this](CommandInvocation call, ShellServices&) {
            shell::ArgumentReader args(call.call.body, call.command);
            auto size = args.whole_u32("bytes");
            std::optional<ChannelHandle> channel;
            {
                const std::lock_guard lock(mutex_);
                channel = held_;
            }
            if (!size || !channel) return shell::answer_failure(call, "nothing held");
            auto body = message_of({{"bytes", *size}});
            shell::answer(call, send_one(*channel, std::move(*body)));
        });
    }

    static std::optional<ChannelHandle> open(const shell::ArgumentReader& args,
                                             const CommandInvocation& call,
                                             ShellServices& services) {
        auto value = args.required_value("channel");
        if (!value) return std::nullopt;
        auto channel = shell::open_channel(*value, call, services);
        if (!channel) return std::nullopt;
        return *channel;
    }

    std::mutex mutex_;
    std::optional<ChannelHandle> held_;
};

// TALVESCO's context with the probe granted to every window for local pages.
std::optional<shell::ApplicationContext> probe_context() {
    auto context = talvesco::context::inner();
    auto main = shell::GlobPattern::compile("main");
    auto any = shell::GlobPattern::compile("*");
    if (!context || !main || !any) return std::nullopt;
    auto access = talvesco::context::resolved_access(*main);
    for (const char* command : {"send", "send_threads", "hold", "send_held"}) {
        shell::CommandGrant grant;
        grant.window_patterns.push_back(*any);
        access.allowed_commands[std::string("plugin:probe|") + command] = {grant};
    }
    context->authority =
        shell::AccessAuthority(talvesco::context::permission_catalogue(), std::move(access));
    return context;
}

shell::Result<void> open_second_window(ShellServices& services) {
    shell::window::WindowDefinition second;
    second.label = "second";
    second.title = "Second";
    second.url = shell::window::AppPath{"second"};
    second.width = 400;
    second.height = 300;
    return services.create_window(second);
}

}  // namespace

int main() {
    auto seams = app_lib::default_seams();
    seams.build_context = &probe_context;
    seams.extra_families = [] {
        std::vector<std::unique_ptr<shell::CommandFamily>> families;
        families.push_back(std::make_unique<ProbeFamily>());
        return families;
    };
    seams.setup = &open_second_window;
    return app_lib::run_startup(seams);
}
