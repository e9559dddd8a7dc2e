#pragma once

// The last few addresses parsed, with their results. A page calls the bridge from the same
// document, with the same Origin and the same few command addresses, again and again; parsing
// each of them once per call cost more than the rest of reading the call. Not thread-safe: each
// owner keeps its own, on one thread.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/base/url.hpp"

namespace shell {

class RecentUrls {
public:
    // What Url::parse(text) gives, as a pointer valid until the next call; null when `text`
    // is not a valid URL.
    const Url* parse(std::string_view text);

private:
    static constexpr std::size_t kEntries = 8;
    // Longer texts are parsed every time: they are not the repeated kind, and the entries
    // stay small.
    static constexpr std::size_t kMaxTextBytes = 2048;

    struct Entry {
        std::string text;
        std::optional<Url> url;  // none: not a valid URL
        bool used = false;
    };
    std::array<Entry, kEntries> entries_;
    std::size_t next_ = 0;  // replaced next, round robin
    std::optional<Url> uncached_;
};

}  // namespace shell
