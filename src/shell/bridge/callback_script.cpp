/*
 * Builds the script that hands a JSON answer to a page callback, as a literal or, for large arrays
 * and objects, through JSON.parse.
 */
#include "shell/bridge/callback_script.hpp"

#include "shell/bridge/json_text.hpp"

namespace shell::bridge {

Result<std::string> callback_script(std::uint32_t id, std::string_view json_text) {
    if (auto valid = check_json(json_text); !valid) return std::unexpected(valid.error());
    return callback_script_for_valid_json(id, json_text);
}

std::string callback_script_for_valid_json(std::uint32_t id, std::string_view json_text) {
    std::string script = "window.__SHELL_INTERNALS__.runCallback(" + std::to_string(id) + ", ";
    const bool structured =
        !json_text.empty() && (json_text.front() == '[' || json_text.front() == '{');
    // The length test comes first so that short texts skip the counting pass. Escapes can push the
    // expression over its limit even when the text is under it; the literal is used then.
    if (structured && json_text.size() > callback_literal_limit &&
        json_parse_expression_size(json_text) <= callback_parse_expression_limit) {
        script += json_parse_expression(json_text);
    } else {
        script += json_text;
    }
    script += ')';
    return script;
}

}  // namespace shell::bridge
