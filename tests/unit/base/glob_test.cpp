/*
 * Runs glob patterns through compile and then matches, using one table of pattern, text and
 * expected answer. A second list holds patterns that compile must refuse with an error quoting
 * them, and a last test copies a compiled pattern and then overwrites the source. The tests share
 * no state, so each can run alone.
 */
#include "shell/base/glob.hpp"

#include <gtest/gtest.h>

namespace {

using shell::GlobPattern;

TEST(GlobPattern, MatchesWholeTextCaseSensitively) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        // Plain text: exact, whole, case-sensitive.
        {"main", "main", true},
        {"main", "Main", false},
        {"main", "mai", false},
        {"main", "main2", false},
        {"main", "xmain", false},
        {"main", "", false},
        {"", "", true},
        {"", "a", false},
        // "*": any run, including none and including "/" and ":".
        {"*", "", true},
        {"*", "any/label:at_all", true},
        {"main*", "main", true},
        {"main*", "main-2", true},
        {"main*", "mai", false},
        {"*main", "the-main", true},
        {"*main", "mainx", false},
        {"a*b*c", "abc", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYYcZ", false},
        {"a*b*c", "acb", false},
        {"a**b", "ab", true},
        {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false},
        {"https://app.example/*", "https://app.example/path?q=1", true},
        {"https://app.example/*", "https://app.example.evil/", false},
        // "?": exactly one byte.
        {"m?in", "main", true},
        {"m?in", "min", false},
        {"m?in", "maain", false},
        {"??", "ab", true},
        // Sets, ranges and negation.
        {"[abc]", "b", true},
        {"[abc]", "d", false},
        {"[abc]", "", false},
        {"win[0-9]", "win7", true},
        {"win[0-9]", "winx", false},
        {"win[0-9]", "win10", false},
        {"[a-cx-z]", "y", true},
        {"[a-cx-z]", "d", false},
        {"[!a-c]", "d", true},
        {"[!a-c]", "b", false},
        {"[^a-c]", "d", true},
        {"[^a-c]", "a", false},
        {"[]]", "]", true},
        {"[]a]", "a", true},
        {"[!]]", "]", false},
        {"[!]]", "x", true},
        {"[a-]", "-", true},
        {"[-a]", "-", true},
        {"[a-]", "b", false},
        {"[*?]", "*", true},
        {"[*?]", "x", false},
        {"[\\]]", "]", true},
        {"[\\!a]", "!", true},
        // Backslash: the next byte literally.
        {"\\*", "*", true},
        {"\\*", "x", false},
        {"a\\?", "a?", true},
        {"a\\?", "ab", false},
        {"\\[x]", "[x]", true},
        {"\\\\", "\\", true},
        {"\\m", "m", true},
        // Bytes outside ASCII are compared as bytes.
        {"caf\xc3\xa9", "caf\xc3\xa9", true},
        {"caf?", "caf\xc3\xa9", false},
        {"caf??", "caf\xc3\xa9", true},
    };
    for (const Case& c : cases) {
        auto pattern = GlobPattern::compile(c.pattern);
        // ASSERT rather than EXPECT, because the next lines dereference the result. The first
        // pattern that does not compile ends the table, and later rows are not run.
        ASSERT_TRUE(pattern) << c.pattern << ": " << pattern.error().message;
        EXPECT_EQ(pattern->matches(c.text), c.matches)
            << "pattern \"" << c.pattern << "\" text \"" << c.text << '"';
        // text() gives back the source pattern byte for byte: for \* that is the backslash and the
        // star, not the bare star it matches.
        EXPECT_EQ(pattern->text(), c.pattern);
    }
}

TEST(GlobPattern, RefusesMalformedPatterns) {
    // The faults are a set without its closing bracket, a range that runs downwards and a
    // backslash with nothing after it. "[]" and "[!]" count as unclosed, because a bracket in
    // first place is a member of the set, as "[]]" in the table above shows.
    for (const char* malformed :
         {"[", "[a", "main[", "[]", "[!]", "[^", "[a-", "[a-\\", "[\\", "[z-a]", "\\", "ab\\"}) {
        auto pattern = GlobPattern::compile(malformed);
        EXPECT_FALSE(pattern) << malformed;
        if (!pattern) {
            EXPECT_NE(pattern.error().message.find(malformed), std::string::npos);
        }
    }
}

TEST(GlobPattern, CopiesMatchLikeTheOriginal) {
    auto compiled = GlobPattern::compile("ma[h-j]n");
    ASSERT_TRUE(compiled);
    const GlobPattern copy = *compiled;
    // Overwriting the source shows that the copy holds its own state; one that still referred to
    // the source would now answer for "other".
    compiled = GlobPattern::compile("other");
    EXPECT_TRUE(copy.matches("main"));
    EXPECT_FALSE(copy.matches("other"));
    EXPECT_EQ(copy.text(), "ma[h-j]n");
}

}  // namespace
