#pragma once

// Reading large page bodies: a JSON reader that keeps long arrays of bytes as bytes.
//
// The page sends binary data inside JSON as arrays of numbers (a Uint8Array becomes
// [0,255,...]). As an ordinary JSON value each number takes 16 bytes, so a 30 MB image became
// half a gigabyte of values before any command looked at it. This reader streams the text and
// stores an array of at least `kByteArrayMinimum` numbers 0..255 as one binary value (one byte
// per element); every other value is built as parse_json builds it, with the same failures.
// Binary values stand for arrays everywhere the shell reads or writes page values: the byte
// readers take them, dump_json writes them as arrays of numbers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/base/error.hpp"

namespace shell::bridge {

// Shorter arrays stay arrays: they cost little, and most commands read arrays as arrays.
inline constexpr std::size_t kByteArrayMinimum = 1024;

// As parse_json (same failures and messages, same nesting limit), except that arrays of at
// least kByteArrayMinimum whole numbers 0..255 become binary values.
Result<nlohmann::ordered_json> parse_json_keeping_bytes(std::string_view text);

// Whether `value` holds a binary value anywhere.
bool holds_bytes(const nlohmann::ordered_json& value);

// `value` serialised compactly, as dump_json does, with every binary value written as the
// array of numbers it stands for (dump_json calls this for values that hold bytes).
std::string dump_json_with_bytes(const nlohmann::ordered_json& value);

// The bytes as a JSON array of numbers ("[0,255,...]"), appended to `out`.
void append_byte_array_text(std::string& out, const std::vector<std::uint8_t>& bytes);

}  // namespace shell::bridge
