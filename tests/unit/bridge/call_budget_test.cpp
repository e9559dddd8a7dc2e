/*
 * Checks the limit on unanswered calls and the order in which calls run. Each accepted call yields
 * a shared ticket, and its share of the budget returns once the ticket is released, so the first
 * test steers the budget by what its vector holds. The second test logs step names as they run,
 * which shows both when a step ran and what it ran after.
 */
#include "shell/bridge/call_budget.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/bridge/arrival_order.hpp"

namespace shell::bridge {
namespace {

TEST(CallBudget, RefusesPastEitherLimitAndTakesCallsAgainOnceTicketsGo) {
    auto budget = std::make_shared<CallBudget>(3, 100);
    std::vector<std::shared_ptr<const CallTicket>> held;
    // 40 + 60 + 0 is exactly 100 bytes in exactly 3 calls, so reaching either limit is still
    // allowed.
    for (std::size_t bytes : {40u, 60u, 0u}) {
        auto ticket = budget->take(bytes);
        ASSERT_TRUE(ticket) << bytes;
        held.push_back(*ticket);
    }
    auto fourth = budget->take(0);
    ASSERT_FALSE(fourth);
    EXPECT_EQ(fourth.error().message,
              "too many calls in flight: a web view may have at most 3 calls waiting for an answer");
    held.pop_back();  // the call without a body was answered
    // Two calls now hold all 100 bytes: the count has room again, so only the byte limit can
    // refuse this one.
    auto over = budget->take(1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "too much call data in flight: a web view may have at most "
                                    "100 bytes of calls waiting for an answer");
    EXPECT_EQ(budget->calls(), 2u) << "a refused call kept part of the budget";
    held.clear();
    EXPECT_EQ(budget->calls(), 0u);
    EXPECT_EQ(budget->bytes(), 0u);
    EXPECT_TRUE(budget->take(100));
    // The ticket of the line above was a temporary and is already gone, so 101 bytes fail on their
    // own size.
    EXPECT_FALSE(budget->take(101));
}

TEST(ArrivalOrder, ACallDecodedElsewhereKeepsItsPlaceAheadOfLaterOnes) {
    ArrivalOrder order;
    std::vector<std::string> ran;
    auto step = [&](std::string name) { return [&ran, name] { ran.push_back(name); }; };

    order.run_in_order("main", step("a"));  // nothing waits: at once
    auto large = order.reserve("main");
    order.run_in_order("main", step("b"));
    order.run_in_order("other", step("c"));  // another web view's line
    auto second = order.reserve("main");
    order.run_in_order("main", step("d"));
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));

    order.fulfil(second, step("second"));  // ready, but behind `large`
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
    // This releases the whole line: b waited on large, second was already fulfilled, and d waited
    // on second.
    order.fulfil(large, step("large"));
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c", "large", "b", "second", "d"}));
    order.run_in_order("main", step("e"));
    EXPECT_EQ(ran.back(), "e");
}

}  // namespace
}  // namespace shell::bridge
