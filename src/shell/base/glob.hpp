#pragma once

// Shell-style glob patterns over labels and addresses: "*" (any run of bytes, including none),
// "?" (one byte), "[...]" (one byte from a set of bytes and ranges; "!" or "^" first negates;
// "]" first is a member) and "\" (the next byte literally, also inside a set). A pattern
// matches the whole text, byte by byte and case-sensitively; "*" also crosses "/" and ":".

#include <memory>
#include <string>
#include <string_view>

#include "shell/base/error.hpp"

namespace shell {

class GlobPattern {
public:
    // Fails on an unclosed "[", a reversed range ("[z-a]") and a trailing lone "\".
    static Result<GlobPattern> compile(std::string_view pattern);

    bool matches(std::string_view text) const;
    // The pattern as written.
    const std::string& text() const;

    friend bool operator==(const GlobPattern& a, const GlobPattern& b) {
        return a.text() == b.text();
    }

private:
    struct Compiled;
    explicit GlobPattern(std::shared_ptr<const Compiled> compiled);

    // Shared and immutable, so copying a pattern (grants are copied per call) costs one
    // reference count.
    std::shared_ptr<const Compiled> compiled_;
};

}  // namespace shell
