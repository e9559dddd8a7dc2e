#pragma once

// Unicode character classes that the shell's name rules (window labels, event names) share.

namespace shell {

// "Alphanumeric": the Unicode Alphabetic property, or a number of general category Nd, Nl or
// No. Wider than ICU's u_isalnum (letters and decimal digits only), so combining vowel signs
// (U+093F), letter numbers (U+2160) and other numbers (U+00B2) count. False for values that
// are not code points.
bool is_alphanumeric(char32_t c);

}  // namespace shell
