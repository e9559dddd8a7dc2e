/*
 * Tests event names with is_name_text() and, for callers that need a reason, turns a refusal into
 * an error ending with the name.
 */
#include "shell/bridge/event_name.hpp"

#include <string>

#include "shell/base/unicode_class.hpp"

namespace shell::bridge {

bool is_valid_event_name(std::string_view name) {
    return is_name_text(name);
}

Result<void> check_event_name(std::string_view name) {
    if (is_valid_event_name(name)) return {};
    return fail("only alphanumeric, '-', '/', ':', '_' permitted for event names: " +
                std::string(name));
}

}  // namespace shell::bridge
