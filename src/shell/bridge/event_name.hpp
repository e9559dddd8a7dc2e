#pragma once

// Event names: Unicode letters and digits and "-", "/", ":" and "_"; the empty name is valid.
// The rule is what lets a name sit inside a page script and a listener table key safely.

#include <string_view>

#include "shell/base/error.hpp"

namespace shell::bridge {

// The detail that the event family's argument check gives for a name that breaks the rule.
inline constexpr std::string_view kEventNameArgumentMessage =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

bool is_valid_event_name(std::string_view name);

// The check of native emissions and registrations: fails with "only alphanumeric, '-', '/',
// ':', '_' permitted for event names: " and the name.
Result<void> check_event_name(std::string_view name);

}  // namespace shell::bridge
