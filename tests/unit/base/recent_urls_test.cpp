/*
 * Asks a URL cache and a fresh parse for the same text and demands the same answer, so hits,
 * replaced entries and long texts must not show from outside.
 */
#include "shell/base/recent_urls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::RecentUrls;
using shell::Url;

// Whatever is cached, every answer is what a fresh parse gives.
void expect_as_parsed(RecentUrls& recent, const std::string& text) {
    const Url* cached = recent.parse(text);
    auto fresh = Url::parse(text);
    ASSERT_EQ(cached != nullptr, fresh.has_value()) << text;
    if (cached) {
        EXPECT_EQ(cached->href(), fresh->href()) << text;
    }
}

TEST(RecentUrls, AnswersAsAFreshParseThroughHitsAndEvictions) {
    std::vector<std::string> texts = {
        "http://localhost:3000",     "http://localhost:3000/page.html",
        "ipc://localhost/plugin%3Aapp%7Cversion", "not a url",
        "tauri://localhost",         "https://example.com/a?b#c",
        "",                          "http://[::1]:8080/",
        "http://exa mple.com",       "ipc://localhost/plugin%3Apath%7Cjoin",
        "HTTP://LOCALHOST:3000/",    "data:text/plain,hi",
    };
    // More distinct texts than entries, several passes, so that entries are replaced while
    // earlier answers are asked for again.
    RecentUrls recent;
    // A text at index i comes back after 2 * (11 - i) other calls: at once for the last, after 22
    // for the first. One pass thus covers both short and long gaps between repeats.
    for (int pass = 0; pass < 3; ++pass) {
        for (const auto& text : texts) expect_as_parsed(recent, text);
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) expect_as_parsed(recent, *it);
    }
}

TEST(RecentUrls, LongTextsAreParsedEachTime) {
    RecentUrls recent;
    // Both long texts are 17 + 5000 bytes and share their first 17, so neither length nor
    // beginning tells them apart.
    const std::string long_text = "http://localhost/" + std::string(5000, 'a');
    const std::string other = "http://localhost/" + std::string(5000, 'b');
    expect_as_parsed(recent, long_text);
    expect_as_parsed(recent, other);
    expect_as_parsed(recent, long_text);
    expect_as_parsed(recent, "http://localhost:3000");
}

}  // namespace
