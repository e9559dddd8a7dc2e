#pragma once

// The URL standard's host parser: domains (through domain to ASCII), IPv4 in all its forms,
// IPv6 and opaque hosts.

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/base/url.hpp"

namespace shell::url_detail {

struct HostParse {
    HostKind kind = HostKind::none;
    const char* failure = nullptr;  // the validation failure's name, or nullptr
};

// Parses `input` (not empty for special URLs) and appends the serialised host to `out`. With
// `is_opaque` (non-special schemes) a host that is not an IPv6 address is opaque; an empty
// opaque host has the kind `empty`.
HostParse parse_host(std::string_view input, bool is_opaque, std::string& out);

// Appends `value` in decimal, without allocating.
void append_decimal(std::string& out, std::uint32_t value);

}  // namespace shell::url_detail
