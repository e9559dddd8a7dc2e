#pragma once

// The special schemes of the URL standard and their default ports.

#include <string_view>

namespace shell {

struct SchemeInfo {
    bool special = false;
    int default_port = -1;  // -1: none
};

// `scheme` is lower case, as parsed. "file" is the one special scheme without a default port.
constexpr SchemeInfo classify_scheme(std::string_view scheme) {
    switch (scheme.size()) {
        case 2:
            if (scheme == "ws") return {true, 80};
            break;
        case 3:
            if (scheme == "wss") return {true, 443};
            if (scheme == "ftp") return {true, 21};
            break;
        case 4:
            if (scheme == "http") return {true, 80};
            if (scheme == "file") return {true, -1};
            break;
        case 5:
            if (scheme == "https") return {true, 443};
            break;
        default:
            break;
    }
    return {};
}

}  // namespace shell
