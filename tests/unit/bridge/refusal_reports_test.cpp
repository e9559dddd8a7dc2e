#include "shell/bridge/refusal_reports.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell::bridge::RefusalReports;
using namespace std::chrono_literals;

constexpr auto budget = RefusalReports::reports_per_second;

TEST(RefusalReports, EachWebViewReportsItsBudgetPerSecondThenCountsWhatItLeftOut) {
    RefusalReports reports;
    const RefusalReports::Clock::time_point start{10s};
    for (std::size_t i = 0; i < budget; ++i)
        ASSERT_EQ(reports.report("main", "bad", start + 1ms),
                  R"(console.error("bad"))") << i;
    // Over the budget: nothing for this web view, while another still has its own.
    EXPECT_EQ(reports.report("main", "bad", start + 2ms), std::nullopt);
    EXPECT_EQ(reports.report("main", "bad", start + 999ms), std::nullopt);
    EXPECT_EQ(reports.report("side", "other", start + 999ms), R"(console.error("other"))");

    // The next second's first report says how many were left out, once.
    EXPECT_EQ(reports.report("main", "later", start + 1001ms),
              R"(console.error("2 more texts posted to the bridge were not calls and were not )"
              R"(reported one by one");console.error("later"))");
    EXPECT_EQ(reports.report("main", "again", start + 1002ms), R"(console.error("again"))");
}

}  // namespace
