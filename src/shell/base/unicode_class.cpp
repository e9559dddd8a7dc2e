#include "shell/base/unicode_class.hpp"

#include <unicode/uchar.h>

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

}  // namespace shell
