#pragma once

// The script that runs a page callback: window.__SHELL_INTERNALS__.runCallback(ID, ARG).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/base/error.hpp"

namespace shell::bridge {

// JSON texts longer than this that are arrays or objects go through JSON.parse('...'), which
// the page parses faster than a script literal of that size.
inline constexpr std::size_t callback_literal_limit = 10240;
// The longest JSON.parse('...') expression used; it keeps within the page's string length.
inline constexpr std::size_t callback_parse_expression_limit = 1073741821;

// Fails, with the JSON parser's message, when `json_text` is not one valid JSON value.
Result<std::string> callback_script(std::uint32_t id, std::string_view json_text);

// The same for a text that the caller knows to be valid JSON (it made it itself).
std::string callback_script_for_valid_json(std::uint32_t id, std::string_view json_text);

}  // namespace shell::bridge
