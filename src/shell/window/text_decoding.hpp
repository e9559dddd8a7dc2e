#pragma once

// Bytes to text for addresses and served documents: invalid UTF-8 becomes U+FFFD, one
// replacement per maximal ill-formed subpart (the Unicode and WHATWG decoder rule).

#include <string>
#include <string_view>

namespace shell::window {

// `bytes` as valid UTF-8, each ill-formed subpart replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace shell::window
