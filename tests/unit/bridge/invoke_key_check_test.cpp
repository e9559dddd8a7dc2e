/*
 * Checks the comparison of a received invoke key with the expected one, and the reporting of calls
 * whose key was wrong. Reports are limited per web view: the first call is written at once, later
 * ones within the interval are only counted, and the next call after it writes the total. Times
 * are passed in by the caller, so the test covers a whole interval without waiting.
 */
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
    // The wrong keys include some of equal length, a prefix and longer ones. The key with a NUL
    // byte added would pass a comparison that stops at NUL.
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

TEST(WrongKeyReports, OneLinePerWebViewAndIntervalCountingTheCallsBetween) {
    std::vector<std::string> lines;
    WrongKeyReports reports([&](std::string_view line) { lines.emplace_back(line); });
    const auto start = WrongKeyReports::Clock::time_point{} + std::chrono::hours(1);
    const auto second = std::chrono::seconds(1);

    reports.note("main", start);  // at once
    // One second is still inside the interval that began with the first call, so none of these
    // writes a line.
    for (int i = 0; i < 1000; ++i) reports.note("main", start + second);
    reports.note("other", start + second);  // its own interval
    // One line for each label: the calls held back for main do not hold back the first report for
    // other.
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], std::string(wrong_invoke_key_line) + " (web view \"main\")");
    EXPECT_EQ(lines[1], std::string(wrong_invoke_key_line) + " (web view \"other\")");

    // The next call after the interval stands for itself and the 1000 held back.
    reports.note("main", start + WrongKeyReports::interval);
    // The interval counts from the first report, not from the latest call; the 1000 counted calls
    // plus this one give 1001.
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[2], "page bridge: 1001 calls arrived with a wrong invoke key and were dropped"
                        " (web view \"main\")");
    for (const auto& line : lines) EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace shell::bridge
