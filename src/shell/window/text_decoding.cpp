#include "shell/window/text_decoding.hpp"

#include <cstddef>
#include <cstdint>

namespace shell::window {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at `pos`, or the length of its maximal
// ill-formed subpart (at least 1) with `valid` false.
std::size_t next_sequence(std::string_view bytes, std::size_t pos, bool& valid) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(pos);
    valid = true;
    if (lead < 0x80) return 1;

    std::size_t length = 0;
    std::uint8_t second_low = 0x80, second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_low = 0xA0;
        if (lead == 0xED) second_high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_low = 0x90;
        if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
    } else {
        valid = false;
        return 1;
    }

    for (std::size_t i = 1; i < length; ++i) {
        const std::size_t at = pos + i;
        const std::uint8_t low = i == 1 ? second_low : 0x80;
        const std::uint8_t high = i == 1 ? second_high : 0xBF;
        if (at >= bytes.size() || byte(at) < low || byte(at) > high) {
            valid = false;
            return i;
        }
    }
    return length;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        bool valid = true;
        const std::size_t length = next_sequence(bytes, pos, valid);
        if (valid) {
            text.append(bytes.substr(pos, length));
        } else {
            text.append(kReplacement);
        }
        pos += length;
    }
    return text;
}

}  // namespace shell::window
