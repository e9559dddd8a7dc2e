// The lexical path operations, case by case.

#include "shell/commands/path/path_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace path_text = shell::path_text;
using Texts = std::vector<std::string>;

TEST(PathText, Normalize) {
    // A ".." removes the part before it, so "/a/b/../c/" loses b and keeps its final slash. With
    // nothing left to remove it is dropped, as in "../a" and "/../a", but a path that is just ".."
    // comes back unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},          {".", "."},          {"..", ".."},       {"a/../..", ""},
        {"/a/b/../c/", "/a/c/"}, {"/", "/"},    {"../a", "a"},      {"a//b/", "a/b/"},
        {"./a/./b", "a/b"}, {"/../a", "/a"},    {"a/b/..", "a"},    {"//a//", "/a/"},
        // An empty result stays relative, whatever separator followed.
        {"./", ""},        {"a/../", ""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(path_text::normalize(path), expected) << path;
    }
}

TEST(PathText, JoinAndResolve) {
    // An absolute piece does not restart a join: "a/" and "/b" give "a/b". An empty piece still
    // brings its separator, hence "/a". Where normalize would give an empty text, join answers
    // ".".
    const std::vector<std::pair<Texts, std::string>> joins = {
        {{}, "."},          {{"a", "b"}, "a/b"}, {{"a/", "/b"}, "a/b"}, {{"", "a"}, "/a"},
        {{"a", ".."}, "."}, {{"/x", "../y"}, "/y"},
    };
    for (const auto& [paths, expected] : joins) {
        EXPECT_EQ(path_text::join(paths), expected) << ::testing::PrintToString(paths);
    }
    // Here an absolute piece does restart, so "a" is lost before "/x". Climbing stops at the root:
    // two of the three ".." use up /home/u and the third changes nothing. The final slash goes,
    // unlike in normalize.
    const std::vector<std::pair<Texts, std::string>> resolves = {
        {{}, "/home/u"},           {{"a", "b"}, "/home/u/a/b"}, {{"a", "/x", "y"}, "/x/y"},
        {{"../../.."}, "/"},       {{"./a/"}, "/home/u/a"},
    };
    for (const auto& [paths, expected] : resolves) {
        EXPECT_EQ(path_text::resolve("/home/u", paths), expected)
            << ::testing::PrintToString(paths);
    }
}

TEST(PathText, AppendingToAFolder) {
    EXPECT_EQ(path_text::append("/home/u", "a/b"), "/home/u/a/b");
    EXPECT_EQ(path_text::append("/home/u", "/etc"), "/etc");
    EXPECT_EQ(path_text::append("/home/u", ""), "/home/u");
    EXPECT_EQ(path_text::append_contained("/r", "../x"), "/r/_up_/x");
    EXPECT_EQ(path_text::append_contained("/r", "/etc/./passwd"), "/r/_root_/etc/passwd");
    // Dots and doubled slashes vanish, but ".." becomes a folder name instead of removing a, so
    // the result cannot climb out of /r.
    EXPECT_EQ(path_text::append_contained("/r", "./a//../b"), "/r/a/_up_/b");
    EXPECT_EQ(path_text::append_contained("/r", ""), "/r");
}

TEST(PathText, DirnameFileNameAndExtension) {
    using Maybe = std::optional<std::string>;
    // An empty parent differs from none: "a" has the parent "", while "/" and "" have no parent at
    // all.
    const std::vector<std::pair<std::string, Maybe>> parents = {
        {"a", ""},        {"/a", "/"},      {"/", std::nullopt}, {"", std::nullopt},
        {"a/b/", "a"},    {"a/b/.", "a"},   {"a/..", "a"},       {"a//b", "a"},
        {"//", std::nullopt}, {"/a/./b", "/a"},
    };
    for (const auto& [path, expected] : parents) {
        EXPECT_EQ(path_text::dirname(path), expected) << path;
    }
    // A last ".." is no file name, although dirname above counts it as a part and answers "a" for
    // "a/..". A final "/." is ignored by both.
    const std::vector<std::pair<std::string, Maybe>> names = {
        {"/a/b.txt", "b.txt"}, {"a/b/", "b"}, {"a/b/.", "b"}, {"/", std::nullopt},
        {"", std::nullopt},    {"a/..", std::nullopt},        {".", std::nullopt},
    };
    for (const auto& [path, expected] : names) {
        EXPECT_EQ(path_text::file_name(path), expected) << path;
    }
    // Only the last part of the path counts, from its last dot, and a dot that opens the name does
    // not start an extension. So "a." has an empty one, ".bashrc" has none, and "..a" has "a"
    // because its last dot is the second character.
    const std::vector<std::pair<std::string, Maybe>> extensions = {
        {"a.tar.gz", "gz"}, {".bashrc", std::nullopt}, {"a.", ""}, {"a/..", std::nullopt},
        {"a", std::nullopt}, {"x.d/b", std::nullopt},  {"..a", "a"}, {"/a/b.txt/", "txt"},
    };
    for (const auto& [path, expected] : extensions) {
        EXPECT_EQ(path_text::extname(path), expected) << path;
    }
    EXPECT_TRUE(path_text::is_absolute("/x"));
    EXPECT_FALSE(path_text::is_absolute("x"));
    EXPECT_FALSE(path_text::is_absolute(""));
}

}  // namespace
