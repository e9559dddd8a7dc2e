#pragma once

// The basic URL parser (without state override) that builds `Url` values.

#include <string_view>

#include "shell/base/error.hpp"
#include "shell/base/url.hpp"

namespace shell {

class UrlParser {
public:
    static Result<Url> parse(std::string_view input, const Url* base);
};

}  // namespace shell
