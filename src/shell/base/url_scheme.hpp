#pragma once

// The special schemes of the URL standard and their default ports.

#include <string_view>

namespace shell {

struct SchemeInfo {
    bool special = false;
    int default_port = -1;  // -1: none
};

// `scheme` is lower case, as parsed.
constexpr SchemeInfo classify_scheme(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return {true, 80};
    if (scheme == "https" || scheme == "wss") return {true, 443};
    if (scheme == "ftp") return {true, 21};
    if (scheme == "file") return {true, -1};
    return {};
}

}  // namespace shell
