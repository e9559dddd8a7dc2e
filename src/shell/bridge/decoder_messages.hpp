#pragma once

// The JSON decoder's wording for values of the wrong kind, shared by everything that reads
// page-given JSON into typed values.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace shell::bridge {

// "invalid type: integer `5`, expected a string".
std::string invalid_type_message(const nlohmann::ordered_json& value, std::string_view expected);

}  // namespace shell::bridge
