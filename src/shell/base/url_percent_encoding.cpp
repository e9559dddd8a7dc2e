/*
 * Percent-encodes and decodes byte strings in the form URLs use. A 256-entry table, built at
 * compile time, gives each byte one bit per encode set in which it must be escaped and one bit per
 * stop set at which scanning ends. The encoder combines the wanted bits into a mask and scans
 * against it, so a byte is tested for escaping and stopping in one lookup. Decoding doesn't use
 * the table and copies malformed escapes through unchanged.
 */
#include "shell/base/url_percent_encoding.hpp"

#include <array>
#include <cstdint>

namespace shell {
namespace {

// One bit per encode set and one per stop set for each byte.
constexpr std::uint16_t bit(PercentEncodeSet set) {
    return std::uint16_t(1u << unsigned(set));
}
// Stop sets take the high byte, so encode set values must stay below 8 or the two groups would
// collide.
constexpr std::uint16_t bit(EncodeStop stop) {
    return std::uint16_t(1u << (8 + unsigned(stop)));
}

constexpr std::array<std::uint16_t, 256> build_table() {
    std::array<std::uint16_t, 256> table{};
    auto add = [&table](std::string_view bytes, std::uint16_t bits) {
        for (char c : bytes) table[static_cast<unsigned char>(c)] |= bits;
    };
    constexpr PercentEncodeSet all[] = {
        PercentEncodeSet::c0_control,    PercentEncodeSet::fragment, PercentEncodeSet::query,
        PercentEncodeSet::special_query, PercentEncodeSet::path,     PercentEncodeSet::userinfo,
        PercentEncodeSet::component,
    };
    for (unsigned byte = 0; byte < 256; ++byte) {
        // Controls, DEL and all non-ASCII bytes belong to every set, so UTF-8 text is escaped byte
        // by byte.
        if (byte < 0x20 || byte > 0x7E) {
            for (PercentEncodeSet set : all) table[byte] |= bit(set);
        }
    }
    add(" \"<>`", bit(PercentEncodeSet::fragment));
    add(" \"#<>", bit(PercentEncodeSet::query));
    add(" \"#<>'", bit(PercentEncodeSet::special_query));
    add(" \"#<>?^`{}", bit(PercentEncodeSet::path));
    add(" \"#<>?^`{}/:;=@[\\]|", bit(PercentEncodeSet::userinfo));
    // Only this set holds '%', so existing escapes pass through the others unchanged, while here
    // "%20" becomes "%2520".
    add(" \"#<>?^`{}/:;=@[\\]|$%&+,", bit(PercentEncodeSet::component));
    add("#", bit(EncodeStop::fragment));
    add("?#", bit(EncodeStop::query_or_fragment));
    add("/?#", bit(EncodeStop::path_segment));
    add("/\\?#", bit(EncodeStop::special_path_segment));
    return table;
}

constexpr std::array<std::uint16_t, 256> kEncodeTable = build_table();

std::uint16_t bits_of(const char* byte) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could give a negative index.
    return kEncodeTable[static_cast<unsigned char>(*byte)];
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool in_encode_set(unsigned char byte, PercentEncodeSet set) {
    return (kEncodeTable[byte] & bit(set)) != 0;
}

void percent_encode_append(std::string& out, std::string_view input, PercentEncodeSet set) {
    percent_encode_until(out, input, set, EncodeStop::nothing);
}

// Appends to out and returns the index of the stop byte, or the input size if none was met. The
// input must not view out's own buffer, which appending may reallocate. With the query set and the
// fragment stop, "a b#c" appends "a%20b" and returns 3.
std::size_t percent_encode_until(std::string& out, std::string_view input, PercentEncodeSet set,
                                 EncodeStop stop) {
    const std::uint16_t stop_bits = stop == EncodeStop::nothing ? 0 : bit(stop);
    const std::uint16_t mask = bit(set) | stop_bits;
    const char* const data = input.data();
    const std::size_t size = input.size();
    std::size_t i = 0, run_start = 0;
    while (true) {
        // Most bytes are taken as they are: skip eight at a time while none needs a look.
        while (i + 8 <= size &&
               ((bits_of(data + i) | bits_of(data + i + 1) | bits_of(data + i + 2) |
                 bits_of(data + i + 3) | bits_of(data + i + 4) | bits_of(data + i + 5) |
                 bits_of(data + i + 6) | bits_of(data + i + 7)) &
                mask) == 0) {
            i += 8;
        }
        while (i < size && (bits_of(data + i) & mask) == 0) ++i;
        // Stopping is tested before encoding, since a byte such as '#' can be in both sets and
        // must then stay unconsumed.
        if (i == size || (bits_of(data + i) & stop_bits) != 0) break;
        out.append(data + run_start, i - run_start);
        const auto byte = static_cast<unsigned char>(data[i]);
        const char encoded[3] = {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
        out.append(encoded, 3);
        run_start = ++i;
    }
    out.append(data + run_start, i - run_start);
    return i;
}

void percent_decode_append(std::string& out, std::string_view input) {
    for (std::size_t i = 0; i < input.size(); ++i) {
        // A '%' without two hex digits after it is copied alone and scanning resumes at the next
        // byte: "%41%4" gives "A%4", and "%%41" gives "%A".
        if (input[i] == '%' && i + 2 < input.size()) {
            const int high = hex_value(input[i + 1]);
            const int low = hex_value(input[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(input[i]);
    }
}

std::string percent_decode(std::string_view input) {
    std::string out;
    // Decoding never lengthens the text, so one reservation is enough.
    out.reserve(input.size());
    percent_decode_append(out, input);
    return out;
}

}  // namespace shell
