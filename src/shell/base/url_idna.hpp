#pragma once

// Domain to ASCII: UTS #46 processing with the options the URL standard uses, then the
// forbidden-domain-code-point check.

#include <string>
#include <string_view>

namespace shell::url_detail {

// Converts `domain` (UTF-8; invalid sequences already replaced) and appends the ASCII result
// to `out`. Returns nullptr on success, otherwise the name of the validation failure (and
// `out` is left with unspecified extra content).
const char* domain_to_ascii(std::string_view domain, std::string& out);

// The common case of domain to ASCII without its cost: when `domain` is plain ASCII that
// UTS #46 would only lower-case (no forbidden domain code point, which includes "%", and no
// label starting "xn--"), appends it lower-cased to `out` and returns true. Otherwise returns
// false and leaves `out` as it was.
bool append_plain_domain(std::string_view domain, std::string& out);

bool is_forbidden_host_code_point(unsigned char c);
bool is_forbidden_domain_code_point(unsigned char c);

}  // namespace shell::url_detail
