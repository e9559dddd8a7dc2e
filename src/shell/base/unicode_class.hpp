#pragma once

// Unicode character classes that the shell's name rules (window labels, event names) share.

#include <string_view>

namespace shell {

// "Alphanumeric": the Unicode Alphabetic property, or a number of general category Nd, Nl or
// No. Wider than ICU's u_isalnum (letters and decimal digits only), so combining vowel signs
// (U+093F), letter numbers (U+2160) and other numbers (U+00B2) count. False for values that
// are not code points.
bool is_alphanumeric(char32_t c);

// The name rule of labels and event names: well-formed UTF-8 in which every character is
// alphanumeric (above) or one of "-", "/", ":" and "_". The empty text passes.
bool is_name_text(std::string_view text);

}  // namespace shell
