/*
 * Converts between bytes and Z85 text one group at a time, 4 bytes against 5 characters. The
 * encoder indexes the alphabet directly and the decoder uses a reverse table built from that same
 * alphabet at compile time, so the two cannot disagree. Both check the total length first, because
 * their loops read whole groups without further bounds checks. Empty input gives an empty result.
 */
#include "shell/base/z85.hpp"

#include <array>

namespace shell {

namespace {

constexpr std::int8_t kNotZ85 = -1;

constexpr std::array<std::int8_t, 256> make_digit_table() {
    std::array<std::int8_t, 256> table{};
    table.fill(kNotZ85);
    for (std::size_t i = 0; i < z85_alphabet.size(); ++i) {
        // The cast keeps the index in 0 to 255 where plain char is signed; digit values end at 84,
        // so they fit in int8_t.
        table[static_cast<unsigned char>(z85_alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr std::array<std::int8_t, 256> kDigitOf = make_digit_table();

}  // namespace

Result<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 4 != 0) {
        return fail("Z85 input length " + std::to_string(bytes.size()) + " is not a multiple of 4");
    }
    std::string text(bytes.size() / 4 * 5, '\0');
    std::size_t out = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t value = std::uint32_t{bytes[i]} << 24 | std::uint32_t{bytes[i + 1]} << 16 |
                              std::uint32_t{bytes[i + 2]} << 8 | std::uint32_t{bytes[i + 3]};
        // The remainder yields the lowest digit first, so the group is filled from its last
        // character backwards. Bytes 00 00 00 56 are 86 = 1 * 85 + 1, which gives "00011".
        for (std::size_t digit = 5; digit-- > 0;) {
            text[out + digit] = z85_alphabet[value % 85];
            value /= 85;
        }
        out += 5;
    }
    return text;
}

Result<std::vector<std::uint8_t>> z85_decode(std::string_view text) {
    if (text.size() % 5 != 0) {
        return fail("Z85 text length " + std::to_string(text.size()) + " is not a multiple of 5");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 5 * 4);
    for (std::size_t i = 0; i < text.size(); i += 5) {
        // 85^5 - 1 is below 2^33, so a 64-bit sum cannot overflow before the range check.
        std::uint64_t value = 0;
        for (std::size_t j = i; j < i + 5; ++j) {
            const std::int8_t digit = kDigitOf[static_cast<unsigned char>(text[j])];
            if (digit == kNotZ85) {
                return fail("invalid Z85 character at offset " + std::to_string(j));
            }
            value = value * 85 + static_cast<std::uint64_t>(digit);
        }
        // Five digits can exceed 32 bits: "#####" is 84 in each place, 4437053124, while the limit
        // is 4294967295.
        if (value > 0xFFFFFFFFu) {
            return fail("Z85 group at offset " + std::to_string(i) + " does not fit in 32 bits");
        }
        // Each cast keeps the low 8 bits, so the bytes come out highest first, matching the
        // encoder.
        bytes.push_back(static_cast<std::uint8_t>(value >> 24));
        bytes.push_back(static_cast<std::uint8_t>(value >> 16));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

}  // namespace shell
