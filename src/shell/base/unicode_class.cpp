/*
 * Answers character-class questions through ICU properties and applies the one-character test
 * along UTF-8 text, stopping at the first code point that fails.
 */
#include "shell/base/unicode_class.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace shell {

bool is_alphanumeric(char32_t c) {
    if (c > 0x10FFFF) return false;
    const auto code = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(code, UCHAR_ALPHABETIC)) return true;
    switch (u_charType(code)) {
        case U_DECIMAL_DIGIT_NUMBER:
        case U_LETTER_NUMBER:
        case U_OTHER_NUMBER:
            return true;
        default:
            return false;
    }
}

bool is_name_text(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    // ICU offsets are signed 32-bit. A size that changes in the round trip cannot be walked with
    // them, so such text is refused rather than checked only in part.
    if (static_cast<std::size_t>(length) != text.size()) return false;
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (c < 0) return false;  // ill-formed UTF-8
        const bool punctuation = c == '-' || c == '/' || c == ':' || c == '_';
        if (!punctuation && !is_alphanumeric(static_cast<char32_t>(c))) return false;
    }
    return true;
}

}  // namespace shell
