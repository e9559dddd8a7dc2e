#pragma once

// JSON reading and writing for texts that come from the page or go into page scripts.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "shell/base/error.hpp"

namespace shell::bridge {

// Arrays and objects nested deeper than this are refused: serialising, copying and comparing
// a JSON value recurse once per level, and page input must not decide the stack depth.
inline constexpr int max_json_nesting = 1000;

// Parses page input. Failure: the JSON parser's message, or a message naming the nesting limit
// when the text is valid JSON nested deeper than max_json_nesting. Deep input never builds a
// deep value, so any text is safe here.
Result<nlohmann::ordered_json> parse_json(std::string_view text);

// Whether `text` is one JSON value, without building it (any depth). Failure: the parser's
// message.
Result<void> check_json(std::string_view text);

// A quick check, cheap for texts of many megabytes: true only for a text that check_json
// certainly accepts. It answers false for every invalid text, and also for valid ones that are
// rare or subtle (a byte-order mark, a number with an exponent or of over 300 characters, an
// escaped surrogate), which check_json then leaves to the parser.
bool plainly_valid_json(std::string_view text);

// `value` serialised compactly; invalid UTF-8 in strings is replaced by U+FFFD.
std::string dump_json(const nlohmann::ordered_json& value);

// A JSON string literal holding `text` (invalid UTF-8 replaced by U+FFFD).
std::string json_string_literal(std::string_view text);

// The script expression JSON.parse('...') that rebuilds the value of `json_text`: a backslash
// goes before every backslash and single quote. Line feeds and carriage returns, which valid
// JSON has only as white space between tokens, become \n and \r, since a script string literal
// cannot hold them raw.
std::string json_parse_expression(std::string_view json_text);
std::size_t json_parse_expression_size(std::string_view json_text);

}  // namespace shell::bridge
