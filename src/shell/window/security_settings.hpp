#pragma once

// The security section of the application context: content security policies and the
// switches around them.

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "shell/platform/scheme.hpp"

namespace shell::window {

// Directive name -> its sources, in order. Unordered on purpose: nothing may depend on the
// order in which directives come out.
using DirectiveTable = std::unordered_map<std::string, std::vector<std::string>>;

// A policy as stored: one policy text, or a table already split into directives.
using Policy = std::variant<std::string, DirectiveTable>;

// true: served documents are never changed; a list: these directives are never changed.
using PolicyModificationSwitch = std::variant<bool, std::vector<std::string>>;

// Access to local files through the `asset` scheme, limited to `scope`.
struct AssetSchemeSettings {
    bool enabled = false;
    std::vector<std::string> scope;
};

// The page pattern: the page talks to the bridge directly (brownfield), or through an
// isolation frame whose files live in `folder`.
struct BrownfieldPattern {};
struct IsolationPattern {
    std::string folder;
};
using PagePattern = std::variant<BrownfieldPattern, IsolationPattern>;

// An access-control capability given in the settings. The shell reads none: its access table
// is built from its own constants.
struct CapabilityDefinition {
    std::string identifier;
};

struct SecuritySettings {
    std::optional<Policy> release_policy;
    std::optional<Policy> development_policy;
    bool freeze_prototype = false;
    PolicyModificationSwitch policy_modification_switch = false;
    AssetSchemeSettings asset;
    PagePattern pattern = BrownfieldPattern{};
    std::vector<CapabilityDefinition> capabilities;
    // Further headers for documents served by the shell's own scheme.
    std::optional<std::vector<platform::Header>> extra_headers;
};

}  // namespace shell::window
