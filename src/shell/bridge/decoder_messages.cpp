/*
 * Words the error for a JSON value of the wrong kind: scalars are shown with their value,
 * containers by kind only, so a large body cannot swell the message through its elements.
 */
#include "shell/bridge/decoder_messages.hpp"

#include "shell/bridge/json_text.hpp"

namespace shell::bridge {

namespace {

std::string unexpected_description(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::null:
            return "null";
        case nlohmann::ordered_json::value_t::boolean:
            return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
            return "integer `" + value.dump() + "`";
        case nlohmann::ordered_json::value_t::number_float:
            // dump() keeps the fraction, so 5.0 reads as floating point `5.0` and stays distinct
            // from integer `5`.
            return "floating point `" + value.dump() + "`";
        case nlohmann::ordered_json::value_t::string:
            // dump_json adds the quotes and escapes, and replaces invalid UTF-8 where a plain
            // dump() would throw.
            return "string " + dump_json(value);
        case nlohmann::ordered_json::value_t::array:
        case nlohmann::ordered_json::value_t::binary:  // a long array of bytes (json_bytes.hpp)
            return "sequence";
        case nlohmann::ordered_json::value_t::object:
            return "map";
        default:
            return "value";
    }
}

}  // namespace

std::string invalid_type_message(const nlohmann::ordered_json& value, std::string_view expected) {
    return "invalid type: " + unexpected_description(value) + ", expected " + std::string(expected);
}

}  // namespace shell::bridge
