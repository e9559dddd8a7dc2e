/*
 * Reads plain arguments by key from a call's body and words the errors for bad ones. Every reader
 * goes through member, which checks that the body is a JSON object and looks the key up; required
 * adds the check that the key is there. The typed readers then test the kind before converting,
 * since the JSON library throws on a mismatched get, and return copies rather than pointers into
 * the body.
 */
#include "shell/commands/arguments.hpp"

#include <cmath>
#include <limits>

namespace shell {

// Gives all argument errors one prefix, naming the key and the command. Readers outside this class
// call it as well, so that their errors look the same.
Error ArgumentReader::invalid(std::string_view key, std::string_view detail) const {
    return Error("invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
                 "`: " + std::string(detail));
}

// Finds the argument without copying it. An absent key is no error here: it yields a pointer to a
// JSON null, so callers that accept both need not tell them apart.
Result<const nlohmann::ordered_json*> ArgumentReader::member(std::string_view key) const {
    // Static so that the pointer returned for an absent key stays valid after the call.
    static const nlohmann::ordered_json null_value;
    // Null when the body holds raw bytes, which have no keys to look up.
    const auto* object = std::get_if<nlohmann::ordered_json>(&body_);
    if (!object) {
        return std::unexpected(invalid(key, "command " + std::string(command_) +
                                                " expected a value for key " + std::string(key) +
                                                " but the IPC call used a bytes payload"));
    }
    // Looking up a key in an array or other non-object would not find an argument, so such a body
    // gets its own error.
    if (!object->is_object()) {
        return std::unexpected(invalid(key, invalid_type_message(*object, "a map")));
    }
    const auto found = object->find(key);
    return found == object->end() ? &null_value : &*found;
}

Result<const nlohmann::ordered_json*> ArgumentReader::required(std::string_view key) const {
    auto value = member(key);
    if (!value) return value;
    if ((*value)->is_null()) {
        // Not null here, because member succeeds only when the body holds JSON. The second lookup
        // is needed since its result alone cannot tell an absent key from a null one.
        const auto* object = std::get_if<nlohmann::ordered_json>(&body_);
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
    // A key that is present but null ends here too, as a wrong type.
    if (!(*value)->is_string()) return std::unexpected(invalid(key, invalid_type_message(**value, "a string")));
    return (*value)->get<std::string>();
}

Result<std::optional<std::string>> ArgumentReader::optional_text(std::string_view key) const {
    auto value = member(key);
    if (!value) return std::unexpected(value.error());
    // Null is tested before the type, so absent and null both give an empty optional, while an
    // empty text is returned as a value.
    if ((*value)->is_null()) return std::optional<std::string>();
    if (!(*value)->is_string()) return std::unexpected(invalid(key, invalid_type_message(**value, "a string")));
    return std::optional<std::string>((*value)->get<std::string>());
}

Result<bool> ArgumentReader::flag(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    // Strict: 0, 1 and "true" are not taken as booleans.
    if (!(*value)->is_boolean()) return std::unexpected(invalid(key, invalid_type_message(**value, "a boolean")));
    return (*value)->get<bool>();
}

Result<std::uint32_t> ArgumentReader::whole_u32(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    const auto& v = **value;
    // Compared at 64 bits before narrowing, so 4294967295 passes and 4294967296 is refused instead
    // of wrapping to 0.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
        return static_cast<std::uint32_t>(v.get<std::uint64_t>());
    }
    // Integers that do not fit, such as -1, get a range error showing the number; 1.5 or a text
    // goes on to the type error below.
    if (v.is_number_integer() || v.is_number_unsigned()) {
        return std::unexpected(invalid(key, "invalid value: integer `" + v.dump() + "`, expected u32"));
    }
    return std::unexpected(invalid(key, invalid_type_message(v, "u32")));
}

Result<double> ArgumentReader::number(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    // Integers count as numbers and are converted, so 2 gives 2.0.
    if (!(*value)->is_number()) return std::unexpected(invalid(key, invalid_type_message(**value, "f64")));
    return (*value)->get<double>();
}

Result<nlohmann::ordered_json> ArgumentReader::optional_value(std::string_view key) const {
    auto value = member(key);
    if (!value) return std::unexpected(value.error());
    // Returns a copy that the caller owns. An absent key comes back as JSON null, the same as an
    // explicit one.
    return **value;
}

Result<nlohmann::ordered_json> ArgumentReader::required_value(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    // May still be null if the page sent null; only absence has been ruled out.
    return **value;
}

Result<std::vector<std::string>> ArgumentReader::text_list(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    const auto& array = **value;
    if (!array.is_array()) {
        return std::unexpected(invalid(key, invalid_type_message(array, "a sequence")));
    }
    std::vector<std::string> out;
    out.reserve(array.size());
    // One element that is not a text fails the whole list, so no partial list is returned. An
    // empty array gives an empty list.
    for (const auto& element : array) {
        if (!element.is_string()) {
            return std::unexpected(invalid(key, invalid_type_message(element, "a string")));
        }
        out.push_back(element.get<std::string>());
    }
    return out;
}

Result<std::vector<std::uint8_t>> ArgumentReader::bytes(std::string_view key) const {
    auto value = required(key);
    if (!value) return std::unexpected(value.error());
    const auto& array = **value;
    // Long byte arrays arrive as bytes already (json_bytes.hpp).
    if (array.is_binary()) return array.get_binary();
    if (!array.is_array()) {
        return std::unexpected(invalid(key, invalid_type_message(array, "a sequence")));
    }
    std::vector<std::uint8_t> out;
    out.reserve(array.size());
    for (const auto& element : array) {
        // 255 is taken. 256 and -1 fall to the next branch, because is_number_integer is true for
        // unsigned values too, and get the range error. 1.5 or a text gets the type error.
        if (element.is_number_unsigned() && element.get<std::uint64_t>() <= 255) {
            out.push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>()));
        } else if (element.is_number_integer()) {
            return std::unexpected(
                invalid(key, "invalid value: integer `" + element.dump() + "`, expected u8"));
        } else {
            return std::unexpected(invalid(key, invalid_type_message(element, "u8")));
        }
    }
    return out;
}

}  // namespace shell
