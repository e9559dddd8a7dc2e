#include "shell/base/url_percent_encoding.hpp"

#include <array>
#include <cstdint>

namespace shell {
namespace {

// One bit per encode set for each byte.
constexpr std::uint8_t bit(PercentEncodeSet set) {
    return std::uint8_t(1u << unsigned(set));
}

constexpr std::array<std::uint8_t, 256> build_table() {
    std::array<std::uint8_t, 256> table{};
    auto add = [&table](std::string_view bytes, PercentEncodeSet set) {
        for (char c : bytes) table[static_cast<unsigned char>(c)] |= bit(set);
    };
    constexpr PercentEncodeSet all[] = {
        PercentEncodeSet::c0_control,    PercentEncodeSet::fragment, PercentEncodeSet::query,
        PercentEncodeSet::special_query, PercentEncodeSet::path,     PercentEncodeSet::userinfo,
        PercentEncodeSet::component,
    };
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (byte < 0x20 || byte > 0x7E) {
            for (PercentEncodeSet set : all) table[byte] |= bit(set);
        }
    }
    add(" \"<>`", PercentEncodeSet::fragment);
    add(" \"#<>", PercentEncodeSet::query);
    add(" \"#<>'", PercentEncodeSet::special_query);
    add(" \"#<>?^`{}", PercentEncodeSet::path);
    add(" \"#<>?^`{}/:;=@[\\]|", PercentEncodeSet::userinfo);
    add(" \"#<>?^`{}/:;=@[\\]|$%&+,", PercentEncodeSet::component);
    return table;
}

constexpr std::array<std::uint8_t, 256> kEncodeTable = build_table();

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
    const std::uint8_t mask = bit(set);
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        if ((kEncodeTable[byte] & mask) == 0) continue;
        out.append(input.data() + run_start, i - run_start);
        const char encoded[3] = {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
        out.append(encoded, 3);
        run_start = i + 1;
    }
    out.append(input.data() + run_start, input.size() - run_start);
}

void percent_decode_append(std::string& out, std::string_view input) {
    for (std::size_t i = 0; i < input.size(); ++i) {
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
    out.reserve(input.size());
    percent_decode_append(out, input);
    return out;
}

}  // namespace shell
