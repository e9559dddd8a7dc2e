#pragma once

// Reading a command's arguments by key from the call's JSON object. Every failure reads
// "invalid args `{key}` for command `{command}`: {detail}".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/base/error.hpp"
#include "shell/bridge/bridge_call.hpp"
#include "shell/bridge/decoder_messages.hpp"

namespace shell {

class ArgumentReader {
public:
    ArgumentReader(const bridge::CallBody& body, std::string_view command)
        : body_(body), command_(command) {}

    Result<std::string> text(std::string_view key) const;
    Result<std::optional<std::string>> optional_text(std::string_view key) const;
    Result<bool> flag(std::string_view key) const;
    Result<std::uint32_t> whole_u32(std::string_view key) const;
    Result<double> number(std::string_view key) const;
    // Any JSON value; absent or null gives null.
    Result<nlohmann::ordered_json> optional_value(std::string_view key) const;
    // The member for a required argument of any kind; absent fails with the missing-key text.
    Result<nlohmann::ordered_json> required_value(std::string_view key) const;
    // A JSON array of texts.
    Result<std::vector<std::string>> text_list(std::string_view key) const;
    // A JSON array of numbers 0..255.
    Result<std::vector<std::uint8_t>> bytes(std::string_view key) const;

    // The failure text for `key` with a detail of the caller's (a domain check).
    Error invalid(std::string_view key, std::string_view detail) const;

private:
    // The member for `key`: null when absent or null; an error for a bytes payload or a body
    // that is not an object.
    Result<const nlohmann::ordered_json*> member(std::string_view key) const;
    Result<const nlohmann::ordered_json*> required(std::string_view key) const;

    const bridge::CallBody& body_;
    std::string_view command_;
};

// The JSON decoder's wording for a value of the wrong kind (see decoder_messages.hpp).
using bridge::invalid_type_message;

}  // namespace shell
