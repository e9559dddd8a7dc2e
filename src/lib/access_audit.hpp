#pragma once

// The effective access table, read from the compiled constants: for every command the
// catalogue names, what the check decides for a call from the main window, from a local page
// and from a remote one, and why. Used by the talvesco-access tool.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge/access_authority.hpp"
#include "shell/commands/command_family.hpp"

namespace app_lib {

enum class AccessReason {
    granted,         // the table grants it to this window and origin
    not_granted,     // a served family, but no grant covers the call
    unknown_family,  // the catalogue names the family, the program serves none of that name
    not_served,      // granted, but the family has no command of that name
    never_checked,   // the channel fetch: admission never refuses it
};

struct AccessDecision {
    bool allowed = false;
    AccessReason reason = AccessReason::not_granted;
};

struct AccessAuditRow {
    std::string command;  // "plugin:<family>|<command>"
    AccessDecision local;
    AccessDecision remote;
};

// The families the program registers, in its order, with their commands registered.
shell::Result<std::vector<std::unique_ptr<shell::CommandFamily>>> served_families();

// Every command of `catalogue` (allowed or denied by one of its permissions), in identifier
// order, then the channel fetch. `families` are those the program registers, initialised.
std::vector<AccessAuditRow> audit_access(
    const shell::AccessAuthority& authority,
    const std::vector<std::unique_ptr<shell::CommandFamily>>& families,
    std::string_view window_label, std::string_view remote_address);

std::string_view reason_text(AccessReason reason);

// One line a row: the identifier, then "allowed (granted)" / "refused (not granted)" ... for
// the local and the remote page; a heading first and a count of what is allowed last.
std::string format_access_audit(const std::vector<AccessAuditRow>& rows,
                                 std::string_view window_label, std::string_view remote_address);

// What a local page of the window can call and get served: the identifiers allowed because
// they are granted (not the channel fetch, which the bridge uses itself), as a JSON array in
// identifier order, one per line. The page's client library is checked against it.
std::string format_served_json(const std::vector<AccessAuditRow>& rows);

}  // namespace app_lib
