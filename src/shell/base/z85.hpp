#pragma once

// Z85 (ZeroMQ RFC 32): 4 bytes as one big-endian 32-bit number in 5 base-85 characters.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/base/error.hpp"

namespace shell {

// The 85 characters, digit value 0 first.
inline constexpr std::string_view z85_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

// Fails when the length is not a multiple of 4: Z85 defines no padding.
Result<std::string> z85_encode(std::span<const std::uint8_t> bytes);

// Fails when the length is not a multiple of 5, on a character outside the alphabet, and on a
// group whose value does not fit in 32 bits (such text no encoder produces).
Result<std::vector<std::uint8_t>> z85_decode(std::string_view text);

}  // namespace shell
