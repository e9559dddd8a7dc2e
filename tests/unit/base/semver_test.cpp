/*
 * Splits version texts into three 64-bit numbers and two lists of identifiers, and prints them
 * back. Valid texts must come back unchanged, and malformed ones must give one exact message each.
 * The last test fills the struct by hand, so that printing is checked without parsing.
 */
#include "shell/base/semver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using shell::SemanticVersion;
using Ids = std::vector<std::string>;

TEST(SemanticVersion, ParsesValidVersionsAndPrintsThemBack) {
    struct Case {
        const char* text;
        std::uint64_t major, minor, patch;
        // Identifiers are compared as text, numeric ones too, so "001" in build metadata keeps its
        // zeros and prints back unchanged.
        Ids pre_release, build;
    };
    // Only the first hyphen after the core starts the pre-release; later ones belong to
    // identifiers, as in "x-y-z". "01a" and "-01" are allowed because the ban on leading zeros
    // covers only identifiers made of digits alone. 18446744073709551615 is 2^64 - 1, the largest
    // value a field can hold.
    const Case cases[] = {
        {"1.0.0", 1, 0, 0, {}, {}},
        {"0.0.0", 0, 0, 0, {}, {}},
        {"10.20.30", 10, 20, 30, {}, {}},
        {"1.0.0-alpha", 1, 0, 0, {"alpha"}, {}},
        {"1.0.0-alpha.1", 1, 0, 0, {"alpha", "1"}, {}},
        {"1.0.0-0.3.7", 1, 0, 0, {"0", "3", "7"}, {}},
        {"1.0.0-x.7.z.92", 1, 0, 0, {"x", "7", "z", "92"}, {}},
        {"1.0.0-x-y-z.--", 1, 0, 0, {"x-y-z", "--"}, {}},
        {"1.0.0-0A.01a.-01", 1, 0, 0, {"0A", "01a", "-01"}, {}},
        {"1.0.0+20130313144700", 1, 0, 0, {}, {"20130313144700"}},
        {"1.0.0+001.0b", 1, 0, 0, {}, {"001", "0b"}},
        {"1.0.0-beta+exp.sha.5114f85", 1, 0, 0, {"beta"}, {"exp", "sha", "5114f85"}},
        {"1.0.0-rc.1+build.1-x", 1, 0, 0, {"rc", "1"}, {"build", "1-x"}},
        {"18446744073709551615.0.18446744073709551615",
         18446744073709551615u,
         0,
         18446744073709551615u,
         {},
         {}},
    };
    for (const Case& c : cases) {
        auto version = SemanticVersion::parse(c.text);
        ASSERT_TRUE(version.has_value()) << c.text << ": " << version.error().message;
        EXPECT_EQ(version->major, c.major) << c.text;
        EXPECT_EQ(version->minor, c.minor) << c.text;
        EXPECT_EQ(version->patch, c.patch) << c.text;
        EXPECT_EQ(version->pre_release, c.pre_release) << c.text;
        EXPECT_EQ(version->build, c.build) << c.text;
        EXPECT_EQ(version->to_string(), c.text);
    }
}

TEST(SemanticVersion, RejectsMalformedVersions) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The rows also fix which fault is named. "1..0" has three parts with an empty one in the
    // middle, so it is not a core of the wrong length. In "1.0.0-+b" the plus ends the pre-release
    // before it has begun, while in "1.0.0+a+b" the second plus is just a bad character.
    // 18446744073709551616 is one more than 64 bits hold.
    const Case cases[] = {
        {"", "expected a version core of three numbers separated by dots"},
        {"1", "expected a version core of three numbers separated by dots"},
        {"1.0", "expected a version core of three numbers separated by dots"},
        {"1.0.0.0", "expected a version core of three numbers separated by dots"},
        {"1..0", "empty minor version"},
        {".1.0", "empty major version"},
        {"1.0.", "empty patch version"},
        {"01.0.0", "leading zero in major version"},
        {"1.00.0", "leading zero in minor version"},
        {"1.0.00", "leading zero in patch version"},
        {"v1.0.0", "invalid character in major version"},
        {" 1.0.0", "invalid character in major version"},
        {"1.0.0 ", "invalid character in patch version"},
        {"1.a.0", "invalid character in minor version"},
        {"18446744073709551616.0.0", "major version is too large"},
        {"1.99999999999999999999.0", "minor version is too large"},
        {"1.0.0-", "empty pre-release identifier"},
        {"1.0.0-a..b", "empty pre-release identifier"},
        {"1.0.0-a.", "empty pre-release identifier"},
        {"1.0.0-+b", "empty pre-release identifier"},
        {"1.0.0-01", "leading zero in numeric pre-release identifier"},
        {"1.0.0-rc.00", "leading zero in numeric pre-release identifier"},
        {"1.0.0-a_b", "invalid character in pre-release identifier"},
        {"1.0.0-\xC3\xA9", "invalid character in pre-release identifier"},
        {"1.0.0+", "empty build metadata identifier"},
        {"1.0.0+a..b", "empty build metadata identifier"},
        {"1.0.0+a+b", "invalid character in build metadata identifier"},
        {"1.0.0+a b", "invalid character in build metadata identifier"},
    };
    for (const Case& c : cases) {
        auto version = SemanticVersion::parse(c.text);
        ASSERT_FALSE(version.has_value()) << '"' << c.text << '"';
        EXPECT_EQ(version.error().message, c.message) << '"' << c.text << '"';
    }
}

TEST(SemanticVersion, PrintsFieldsSetDirectly) {
    // Designated initializers must follow the order of declaration, so reordering the struct's
    // members stops this from compiling.
    SemanticVersion version{
        .major = 2, .minor = 5, .patch = 9, .pre_release = {"rc", "3"}, .build = {"git", "abc"}};
    EXPECT_EQ(version.to_string(), "2.5.9-rc.3+git.abc");
    // An empty list must take its hyphen with it: "2.5.9-+git.abc" would not parse again.
    version.pre_release.clear();
    EXPECT_EQ(version.to_string(), "2.5.9+git.abc");
}

}  // namespace
