#include "shell/commands/arguments.hpp"

#include <cmath>
#include <limits>

namespace shell {

namespace {

std::string unexpected_description(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean:
            return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
        case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
        case nlohmann::json::value_t::string: return "string " + value.dump();
        case nlohmann::json::value_t::array: return "sequence";
        case nlohmann::json::value_t::object: return "map";
        default: return "value";
    }
}

}  // namespace

std::string invalid_type_message(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + unexpected_description(value) + ", expected " +
           std::string(expected);
}

Error ArgumentReader::invalid(std::string_view key, std::string_view detail) const {
    return Error("invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
                 "`: " + std::string(detail));
}

Result<const nlohmann::json*> ArgumentReader::member(std::string_view key) const {
    static const nlohmann::json null_value;
    const auto* object = std::get_if<nlohmann::json>(&body_);
    if (!object) {
        return std::unexpected(invalid(key, "command " + std::string(command_) +
                                                " expected a value for key " + std::string(key) +
                                                " but the IPC call used a bytes payload"));
    }
    if (!object->is_object()) {
        return std::unexpected(invalid(key, invalid_type_message(*object, "a map")));
    }
    const auto found = object->find(key);
    return found == object->end() ? &null_value : &*found;
}

Result<const nlohmann::json*> ArgumentReader::required(std::string_view key) const {
    auto value = member(key);
    if (!value) return value;
    if ((*value)->is_null()) {
        const auto* object = std::get_if<nlohmann::json>(&body_);
        // Present but null is a value of the wrong kind; absent is a missing key.
        if (!object->contains(key)) {
            return std::unexpected(invalid(key, "command " + std::string(command_) +
                                                    " missing required key " + std::string(key)));
        }
    }
    return value;
}

Result<std::string> ArgumentReader::text(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_string()) return std::unexpected(invalid(key, invalid_type_message(**value, "a string")));
    return (*value)->get<std::string>();
}

Result<std::optional<std::string>> ArgumentReader::optional_text(std::string_view key) const {
    auto value = member(key);
    if (!value) return std::unexpected(value.error());
    if ((*value)->is_null()) return std::optional<std::string>();
    if (!(*value)->is_string()) return std::unexpected(invalid(key, invalid_type_message(**value, "a string")));
    return std::optional<std::string>((*value)->get<std::string>());
}

Result<bool> ArgumentReader::flag(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_boolean()) return std::unexpected(invalid(key, invalid_type_message(**value, "a boolean")));
    return (*value)->get<bool>();
}

Result<std::uint32_t> ArgumentReader::whole_u32(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    const auto& v = **value;
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
        return static_cast<std::uint32_t>(v.get<std::uint64_t>());
    }
    if (v.is_number_integer() || v.is_number_unsigned()) {
        return std::unexpected(invalid(key, "invalid value: integer `" + v.dump() + "`, expected u32"));
    }
    return std::unexpected(invalid(key, invalid_type_message(v, "u32")));
}

Result<double> ArgumentReader::number(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_number()) return std::unexpected(invalid(key, invalid_type_message(**value, "f64")));
    return (*value)->get<double>();
}

Result<nlohmann::json> ArgumentReader::optional_value(std::string_view key) const {
    auto value = member(key);
    if (!value) return std::unexpected(value.error());
    return **value;
}

Result<nlohmann::json> ArgumentReader::required_value(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    return **value;
}

}  // namespace shell
