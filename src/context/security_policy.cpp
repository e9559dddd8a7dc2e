/*
 * Fills in the security settings for the context, taking the policy text from its constant and
 * writing the switches out here.
 */
#include "context/security_policy.hpp"

#include <string>

namespace talvesco::context {

shell::window::SecuritySettings security_settings() {
    shell::window::SecuritySettings settings;
    settings.release_policy = shell::window::Policy(std::string(kReleasePolicy));
    // Left empty, so kReleasePolicy is the only policy text these settings carry.
    settings.development_policy = std::nullopt;
    settings.freeze_prototype = false;
    settings.policy_modification_switch = false;
    settings.asset = {.enabled = false, .scope = {}};
    settings.pattern = shell::window::BrownfieldPattern{};
    settings.capabilities = {};
    settings.extra_headers = std::nullopt;
    return settings;
}

}  // namespace talvesco::context
