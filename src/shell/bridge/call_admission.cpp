/*
 * Turns one page call into either a rejection message or a dispatch to a command family. The page
 * address gives the origin, the authority judges the command for that origin, and the identifier
 * is then split to find the family. The access refusal comes before the family lookup, so a
 * refused call gets the same message whether or not the family exists.
 */
#include "shell/bridge/call_admission.hpp"

#include <utility>

namespace shell::bridge {

namespace {

constexpr std::string_view plugin_prefix = "plugin:";

std::string fill(std::string_view before, std::string_view value, std::string_view after) {
    std::string text;
    text.reserve(before.size() + value.size() + after.size());
    text.append(before).append(value).append(after);
    return text;
}

// Both views point into the identifier that was split, so they are valid only while its text is.
struct PluginTarget {
    std::string_view family;
    std::string_view command;
};

// "plugin:<family>|<command>[|...]"; absent without the prefix.
std::optional<PluginTarget> split_plugin_identifier(std::string_view identifier) {
    if (!identifier.starts_with(plugin_prefix)) return std::nullopt;
    std::string_view rest = identifier.substr(plugin_prefix.size());
    const auto bar = rest.find('|');
    // "plugin:log" gives family "log" and an empty command; "plugin:log|a|b" gives "log" and "a".
    if (bar == std::string_view::npos) return PluginTarget{rest, {}};
    std::string_view command = rest.substr(bar + 1);
    command = command.substr(0, command.find('|'));
    return PluginTarget{rest.substr(0, bar), command};
}

}  // namespace

Admission decide_call_admission(const CallToAdmit& call, const IsLocalAddress& is_local,
                                const LockedAuthority& authority,
                                const FamilyLookup& family_registered) {
    const CallOrigin origin = is_local(call.page_address)
                                  ? CallOrigin::local()
                                  : CallOrigin::remote(call.page_address.href());

    // The whole identifier is checked, further pieces included, so a grant for "plugin:log|a" does
    // not admit "plugin:log|a|b".
    AccessVerdict verdict =
        authority.check_call(call.command, call.window_label, call.webview_label, origin);

    const std::optional<PluginTarget> target = split_plugin_identifier(call.command);

    // For a command without the prefix this affects only the message: both ways it is rejected, as
    // not allowed if there is an app manifest and no grant, else as not found.
    const bool check_decides =
        (target || verdict.has_app_manifest) && call.command != channel_fetch_command;
    if (check_decides && !verdict.grants) {
        return Rejected{fill("Command ", call.command, " not allowed by ACL")};
    }

    if (!target) return Rejected{fill("Command ", call.command, " not found")};
    if (!family_registered(target->family)) {
        return Rejected{fill("plugin ", target->family, " not found")};
    }
    // The names are copied into strings so that the dispatch can outlive the call's views.
    return Dispatch{std::string(target->family), std::string(target->command),
                    std::move(verdict.grants)};
}

}  // namespace shell::bridge
