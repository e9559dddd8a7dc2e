#include "shell/bridge/invoke_key_check.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::bridge {
namespace {

constexpr std::string_view run_key = "rD7]w!0=Qp^kT(3x@ZbY";

TEST(InvokeKeyCheck, MatchesOnlyTheIdenticalKey) {
    struct Case {
        std::string received;
        bool matches;
    };
    const Case cases[] = {
        {std::string(run_key), true},        {"sD7]w!0=Qp^kT(3x@ZbY", false},  // first byte
        {"rD7]w!0=Qp^kT(3x@ZbZ", false},                                       // last byte
        {"rD7]w!0=Qp^kT(3x@Zb", false},                                        // a prefix
        {std::string(run_key) + "Y", false}, {std::string(run_key) + '\0', false}, {"", false},
        {std::string(20, '\0'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(invoke_key_matches(c.received, run_key), c.matches) << c.received;
    }
    EXPECT_TRUE(invoke_key_matches("", ""));
    EXPECT_FALSE(invoke_key_matches("x", ""));
}

TEST(InvokeKeyCheck, AMismatchWritesOneLineWithoutEitherKey) {
    std::vector<std::string> lines;
    auto sink = [&](std::string_view line) { lines.emplace_back(line); };
    const std::string wrong = "wrongwrongwrongwrong";

    EXPECT_TRUE(verify_invoke_key(run_key, run_key, sink));
    EXPECT_TRUE(lines.empty());

    EXPECT_FALSE(verify_invoke_key(wrong, run_key, sink));
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], wrong_invoke_key_line);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_EQ(lines[0].find(run_key), std::string::npos);
    EXPECT_EQ(lines[0].find(wrong), std::string::npos);
}

}  // namespace
}  // namespace shell::bridge
