#pragma once

// The JSON form of a window definition: an object keyed by the fields' camel-case names (most
// also accept a second spelling). Unknown keys and fields given twice are rejected.
//
// Error messages:
//   unknown field `KEY`                      a key that names no field
//   duplicate field `KEY`                    a field given twice (also key and alias together);
//                                            KEY is the field's main key
//   invalid type for field `KEY`: expected WHAT, found KIND
//   invalid value for field `KEY`: DETAIL
//   missing field `KEY`                      a required member of a nested object
// Nested members are named by a dotted path ("windowEffects.radius"). Two messages are given
// as they stand: the label rule (kInvalidLabelMessage) and the hex colour length
// (kInvalidHexColorLengthMessage).

#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "shell/base/error.hpp"
#include "shell/window/window_definition.hpp"

namespace shell::window {

// Decodes a parsed JSON value. A parsed nlohmann::ordered_json object has already lost any repeated
// key; use window_definition_from_json_text for definitions that arrive as text.
Result<WindowDefinition> window_definition_from_json(const nlohmann::ordered_json& value);

// Parses and decodes JSON text, rejecting a key repeated within any object of it.
Result<WindowDefinition> window_definition_from_json_text(std::string_view text);

// Value forms shared with commands that take the same kinds; `field` names the value in errors.
Result<Color> color_from_json(const nlohmann::ordered_json& value, std::string_view field);
Result<WindowEffects> window_effects_from_json(const nlohmann::ordered_json& value, std::string_view field);

}  // namespace shell::window
