#pragma once

// WHATWG URL records: parsing by the standard's basic URL parser, accessors and serialisation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/base/error.hpp"

namespace shell {

enum class HostKind { none, domain, ipv4, ipv6, opaque, empty };

class Url {
public:
    // Parses `input` against an optional base. Failure: an Error whose message names the
    // validation failure that stopped the parse.
    static Result<Url> parse(std::string_view input, const Url* base = nullptr);

    const std::string& href() const { return href_; }  // the serialisation
    std::string_view scheme() const;                   // without ":"
    std::string_view username() const;
    std::string_view password() const;
    // The serialised host (IPv6 in brackets); absent for a null host.
    std::optional<std::string_view> host() const;
    HostKind host_kind() const { return host_kind_; }
    bool host_is_domain() const { return host_kind_ == HostKind::domain; }
    bool host_is_ip() const { return host_kind_ == HostKind::ipv4 || host_kind_ == HostKind::ipv6; }
    // The host when it is a domain; absent otherwise (IP, opaque, empty or null host).
    std::optional<std::string_view> domain() const;
    std::optional<std::uint16_t> port() const { return port_; }  // explicit, non-default only
    std::string_view pathname() const;                           // the serialised path
    bool has_opaque_path() const { return opaque_path_; }
    std::optional<std::string_view> query() const;     // without "?"
    std::optional<std::string_view> fragment() const;  // without "#"
    bool is_special() const;
    // The origin's serialisation; "null" for an opaque origin.
    std::string origin() const;

    friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

private:
    friend class UrlParser;

    // The serialisation plus offsets into it, so accessors allocate nothing.
    std::string href_;
    std::uint32_t scheme_end_ = 0;  // index of ':'
    std::uint32_t username_begin_ = 0, username_end_ = 0;
    std::uint32_t password_begin_ = 0, password_end_ = 0;
    std::uint32_t host_begin_ = 0, host_end_ = 0;
    std::uint32_t path_begin_ = 0, path_end_ = 0;
    std::uint32_t query_begin_ = 0;     // index after '?', valid when has_query_
    std::uint32_t fragment_begin_ = 0;  // index after '#', valid when has_fragment_
    bool has_query_ = false;
    bool has_fragment_ = false;
    bool opaque_path_ = false;
    HostKind host_kind_ = HostKind::none;
    std::optional<std::uint16_t> port_;
};

}  // namespace shell
