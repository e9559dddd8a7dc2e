/*
 * Both public functions walk the bytes from the front and ask one checker about each position,
 * which reports either the length of a valid sequence or how many bytes form one broken piece.
 * Validation stops at the first broken piece, while the repair copies valid sequences unchanged
 * and goes on. Each step advances by at least one byte, so the loops end on any input, and empty
 * input counts as valid.
 */
#include "shell/base/url_utf8.hpp"

#include <cstddef>

namespace shell::url_detail {
namespace {

// Length of the valid UTF-8 sequence at `i`, or 0 when it is invalid there. On 0, `bad` is
// the length of the maximal invalid subpart to replace (at least 1).
std::size_t valid_sequence(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    bad = 1;
    if (b0 < 0x80) return 1;
    std::size_t needed = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        needed = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        needed = 2;
        // E0 80 80 would be an overlong form of U+0000, and ED A0 80 would be the surrogate
        // U+D800, so the second byte has a narrower range after these leads.
        if (b0 == 0xE0) lower = 0xA0;
        if (b0 == 0xED) upper = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        needed = 3;
        if (b0 == 0xF0) lower = 0x90;
        // F4 90 80 80 would lie beyond U+10FFFF.
        if (b0 == 0xF4) upper = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k <= needed; ++k) {
        if (i + k >= s.size()) {
            bad = k;
            return 0;
        }
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < lower || b > upper) {
            // The offending byte is left out of the broken piece and read again as a possible
            // start: E2 41 gives one replacement, then "A".
            bad = k;
            return 0;
        }
        // The narrowed range applies to the second byte only.
        lower = 0x80;
        upper = 0xBF;
    }
    return needed + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // ASCII runs are the common case.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t bad = 0;
        const std::size_t length = valid_sequence(bytes, i, bad);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void append_utf8_replacing_invalid(std::string& out, std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t bad = 0;
        const std::size_t length = valid_sequence(bytes, i, bad);
        if (length != 0) {
            out.append(bytes.data() + i, length);
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            i += bad;
        }
    }
}

}  // namespace shell::url_detail
