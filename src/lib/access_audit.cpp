/*
 * Asks the access authority about each catalogued command, once as a local page and once as a
 * remote one, and renders the answers as a table or as JSON. served_families() supplies
 * initialised families, audit_access() joins them with the catalogue into rows, and the two format
 * functions only read those rows. Rows are sorted by command, with the channel fetch appended
 * last.
 */
#include "lib/access_audit.hpp"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "shell/commands/builtin_families.hpp"

namespace app_lib {

namespace {

constexpr std::string_view kChannelFetch = "plugin:__SHELL_CHANNEL__|fetch";

// "core:window" -> "window"; other keys name their family as they are.
std::string family_of(std::string_view catalogue_key) {
    // The colon is part of the prefix, so the bare key "core" passes through unchanged.
    constexpr std::string_view core = "core:";
    if (catalogue_key.starts_with(core)) catalogue_key.remove_prefix(core.size());
    return std::string(catalogue_key);
}

// `family` is null when the program serves no family of that name.
AccessDecision decide(const shell::AccessAuthority& authority,
                      const shell::CommandFamily* family, const std::string& command,
                      std::string_view window_label, const shell::CallOrigin& origin) {
    // The check runs before dispatch: a granted command of an unserved family, or one its
    // family does not have, still fails there ("plugin {} not found", "Command {} not
    // found"), so it counts as refused.
    const bool granted =
        authority.check_call(command, window_label, window_label, origin).has_value();
    // The order of the tests picks the reason shown: a command that is neither served nor granted
    // reads "unknown family" when its family is missing.
    if (!family) return {false, AccessReason::unknown_family};
    if (!granted) return {false, AccessReason::not_granted};
    // Passes on what follows the bar, "title" for "plugin:window|title". Without a bar, npos + 1
    // wraps to 0 and the whole name is used.
    if (!family->serves(std::string_view(command).substr(command.find('|') + 1)))
        return {false, AccessReason::not_served};
    return {true, AccessReason::granted};
}

std::string decision_text(const AccessDecision& decision) {
    return std::string(decision.allowed ? "allowed" : "refused") + " (" +
           std::string(reason_text(decision.reason)) + ")";
}

}  // namespace

std::string_view reason_text(AccessReason reason) {
    switch (reason) {
        case AccessReason::granted: return "granted";
        case AccessReason::not_granted: return "not granted";
        case AccessReason::unknown_family: return "unknown family";
        case AccessReason::not_served: return "not served";
        case AccessReason::never_checked: return "never checked";
    }
    return "not granted";
}

shell::Result<std::vector<std::unique_ptr<shell::CommandFamily>>> served_families() {
    auto families = shell::builtin_families();
    families.push_back(shell::channel_family());
    // The built-in families read no settings.
    for (auto& family : families)
        if (auto initialised = family->initialise(nullptr); !initialised)
            return std::unexpected(initialised.error());
    return families;
}

std::vector<AccessAuditRow> audit_access(
    const shell::AccessAuthority& authority,
    const std::vector<std::unique_ptr<shell::CommandFamily>>& families,
    std::string_view window_label, std::string_view remote_address) {
    // The pointer is borrowed from `families` and is used only during this call. Null makes
    // decide() answer unknown_family.
    auto family_named = [&](std::string_view name) -> const shell::CommandFamily* {
        for (const auto& family : families)
            if (family->name() == name) return family.get();
        return nullptr;
    };
    // A command normally turns up twice, under its allow and its deny permission. The set keeps
    // one copy and gives the rows their sorted order.
    std::set<std::string> commands;
    for (const auto& [key, manifest] : authority.catalogue()) {
        const std::string family = family_of(key);
        for (const auto& [name, permission] : manifest.permissions) {
            for (const auto* list : {&permission.allowed_commands, &permission.denied_commands})
                for (const auto& command : *list)
                    commands.insert("plugin:" + family + "|" + command);
        }
    }
    const auto local = shell::CallOrigin::local();
    const auto remote = shell::CallOrigin::remote(std::string(remote_address));
    std::vector<AccessAuditRow> rows;
    rows.reserve(commands.size() + 1);
    for (const auto& command : commands) {
        // 7 is the length of "plugin:". In "plugin:tray|new" the bar is at index 11, so 11 - 7 = 4
        // characters give "tray".
        const auto* family = family_named(command.substr(7, command.find('|') - 7));
        rows.push_back({command, decide(authority, family, command, window_label, local),
                        decide(authority, family, command, window_label, remote)});
    }
    // Entered as allowed for both origins without asking the authority, which is why it has a
    // reason of its own.
    const AccessDecision fetch{true, AccessReason::never_checked};
    rows.push_back({std::string(kChannelFetch), fetch, fetch});
    return rows;
}

std::string format_access_audit(const std::vector<AccessAuditRow>& rows,
                                std::string_view window_label, std::string_view remote_address) {
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.command.size());
    // The longest decision, "refused (unknown family)", has 24 characters, so two spaces remain
    // before the next column. A longer reason text needs a larger width, as pad() never shortens.
    constexpr std::size_t decision_width = 26;
    auto pad = [](std::string text, std::size_t to) {
        if (text.size() < to) text.append(to - text.size(), ' ');
        return text;
    };
    std::string out = "Window \"" + std::string(window_label) + "\"; local page: the frontend; remote page: " +
                      std::string(remote_address) + "\n\n";
    out += pad("command", width + 2) + pad("local page", decision_width) + "remote page\n";
    std::size_t local_allowed = 0;
    std::size_t remote_allowed = 0;
    for (const auto& row : rows) {
        out += pad(row.command, width + 2) + pad(decision_text(row.local), decision_width) +
               decision_text(row.remote) + "\n";
        local_allowed += row.local.allowed ? 1 : 0;
        remote_allowed += row.remote.allowed ? 1 : 0;
    }
    out += "\n" + std::to_string(rows.size()) + " commands; allowed from a local page: " +
           std::to_string(local_allowed) + ", from a remote page: " +
           std::to_string(remote_allowed) + "\n";
    return out;
}

std::string format_served_json(const std::vector<AccessAuditRow>& rows) {
    auto served = nlohmann::ordered_json::array();
    // Looks at the local decision only. Testing the reason as well keeps out the channel fetch,
    // which is allowed but was never checked.
    for (const auto& row : rows)
        if (row.local.allowed && row.local.reason == AccessReason::granted)
            served.push_back(row.command);
    return served.dump(1) + "\n";
}

}  // namespace app_lib
