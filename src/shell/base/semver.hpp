#pragma once

// Semantic Versioning 2.0.0 version numbers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/base/error.hpp"

namespace shell {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;  // the dot-separated identifiers after "-"
    std::vector<std::string> build;        // the dot-separated identifiers after "+"

    // Strict: no "v" prefix, no surrounding blanks, no leading zeros in numbers, numbers that
    // fit in 64 bits, identifiers of [0-9A-Za-z-] that are not empty.
    static Result<SemanticVersion> parse(std::string_view text);

    // "1.0.0", followed by "-" and the pre-release and "+" and the build metadata when present.
    std::string to_string() const;

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

}  // namespace shell
