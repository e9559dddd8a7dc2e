#pragma once

// The admission decision for one page call whose invoke key has already been verified: which
// origin it has, whether the access table lets it through, and which command family gets it.
// Pure apart from the authority's lock; the bridge delivers the outcome to the page.
//
// The decision ends at the family name. Whether the family knows the command name is the
// family's business at dispatch, and an unknown command there is answered by the family with
// "Command {} not found" (the command name).

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/base/url.hpp"
#include "shell/bridge/access_authority.hpp"

namespace shell::bridge {

// The command identifier that the channels use to fetch their data; the check never refuses
// it (the channel family serves it).
inline constexpr std::string_view channel_fetch_command = "plugin:__SHELL_CHANNEL__|fetch";

struct CallToAdmit {
    std::string_view command;        // the identifier as the page sent it
    std::string_view window_label;   // the label of the webview's window
    std::string_view webview_label;  // the webview's own label
    const Url& page_address;
};

// The local-origin rule: whether a page address counts as the application's own.
using IsLocalAddress = std::function<bool(const Url&)>;
// Whether a command family of this name is registered.
using FamilyLookup = std::function<bool(std::string_view)>;

// The call is answered with `message` as its error; nothing runs.
struct Rejected {
    std::string message;
    friend bool operator==(const Rejected&, const Rejected&) = default;
};

// The call goes to the registered family `family` as its command `command`.
struct Dispatch {
    std::string family;
    std::string command;
    // The grants that admitted the call, for commands that look at them; absent when the
    // check did not decide (the channel fetch command).
    std::optional<std::vector<CommandGrant>> grants;
};

using Admission = std::variant<Rejected, Dispatch>;

// In order: classify the page address, check the full identifier under the authority's lock,
// split "plugin:<family>|<command>" (no "|": empty command; further pieces ignored), refuse
// with "Command {} not allowed by ACL" when the check decides and refuses, then pick the
// family ("plugin {} not found" when none has that name). An identifier without "plugin:"
// names an application command; this shell has no application command handler, so it is
// rejected with "Command {} not found".
Admission decide_call_admission(const CallToAdmit& call, const IsLocalAddress& is_local,
                                const LockedAuthority& authority,
                                const FamilyLookup& family_registered);

}  // namespace shell::bridge
