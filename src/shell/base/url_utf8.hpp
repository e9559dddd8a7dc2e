#pragma once

// UTF-8 checks for URL parsing, which treats its input as bytes but reads code points.

#include <string>
#include <string_view>

namespace shell::url_detail {

bool is_valid_utf8(std::string_view bytes);

// Appends `bytes` to `out` with every invalid sequence replaced by U+FFFD, one replacement per
// maximal invalid subpart (as the Encoding standard's UTF-8 decoder does).
void append_utf8_replacing_invalid(std::string& out, std::string_view bytes);

}  // namespace shell::url_detail
