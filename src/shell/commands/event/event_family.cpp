#include "shell/commands/event/event_family.hpp"

#include <optional>

#include "shell/bridge/event_name.hpp"
#include "shell/bridge/json_text.hpp"
#include "shell/commands/answers.hpp"
#include "shell/commands/arguments.hpp"

namespace shell {

namespace {

Result<std::string> event_name(const ArgumentReader& args) {
    auto name = args.text("event");
    if (!name) return name;
    if (!bridge::is_valid_event_name(*name)) {
        return std::unexpected(args.invalid("event", bridge::kEventNameArgumentMessage));
    }
    return name;
}

Result<bridge::ListenerTarget> target(const ArgumentReader& args) {
    auto value = args.required_value("target");
    if (!value) return std::unexpected(value.error());
    auto target = bridge::listener_target_from_json(*value);
    if (!target) return std::unexpected(args.invalid("target", target.error().message));
    return target;
}

// The command's body runs within the dispatch, on the main thread, so calls take effect in the
// order the page made them: a listen is in place before the emit made after it, and events
// emitted one after another reach each listener in that order. It never waits on the main
// thread (scripts are only handed over), so it needs no task of its own.
template <class Body>
CommandHandler in_call_order(Body body) {
    return [body](CommandInvocation call, ShellServices& shell) {
        const ArgumentReader args(call.call.body, call.command);
        Result<nlohmann::ordered_json> outcome = body(call, args, shell.page_events());
        if (!outcome) return answer_failure(call, outcome.error());
        answer(call, *outcome);
    };
}

Result<nlohmann::ordered_json> listen(const CommandInvocation& call, const ArgumentReader& args,
                              PageEvents& events) {
    auto name = event_name(args);
    if (!name) return std::unexpected(name.error());
    auto listener = target(args);
    if (!listener) return std::unexpected(listener.error());
    auto handler = args.whole_u32("handler");
    if (!handler) return std::unexpected(handler.error());
    auto id = events.add_page_listener(call.webview_label, *name, *listener, *handler);
    if (!id) return std::unexpected(id.error());
    return nlohmann::ordered_json(*id);
}

Result<nlohmann::ordered_json> unlisten(const CommandInvocation&, const ArgumentReader& args,
                                PageEvents& events) {
    auto name = event_name(args);
    if (!name) return std::unexpected(name.error());
    auto id = args.whole_u32("eventId");
    if (!id) return std::unexpected(id.error());
    events.remove_page_listener(*name, *id);
    return nlohmann::ordered_json(nullptr);
}

// emit (to every listener) and emit_to (to those its target reaches): the target when there is
// one, then the name, then the payload (null when not given).
template <bool kTargeted>
Result<nlohmann::ordered_json> emission(const CommandInvocation&, const ArgumentReader& args,
                                PageEvents& events) {
    std::optional<bridge::ListenerTarget> to;
    if constexpr (kTargeted) {
        auto read = target(args);
        if (!read) return std::unexpected(read.error());
        to = std::move(*read);
    }
    auto name = event_name(args);
    if (!name) return std::unexpected(name.error());
    auto payload = args.optional_value("payload");
    if (!payload) return std::unexpected(payload.error());
    const auto text = bridge::dump_json(*payload);
    auto sent = to ? events.emit_event_to(*to, *name, text) : events.emit_event(*name, text);
    if (!sent) return std::unexpected(sent.error());
    return nlohmann::ordered_json(nullptr);
}

}  // namespace

Result<void> EventFamily::register_commands(const nlohmann::ordered_json*) {
    const std::pair<const char*, CommandHandler> commands[] = {
        {"listen", in_call_order(listen)},
        {"unlisten", in_call_order(unlisten)},
        {"emit", in_call_order(emission<false>)},
        {"emit_to", in_call_order(emission<true>)},
    };
    for (const auto& [name, handler] : commands) {
        if (auto added = add(name, handler); !added) return added;
    }
    return {};
}

}  // namespace shell
