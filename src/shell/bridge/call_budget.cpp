/*
 * Holds the calls and body bytes awaiting answers to two limits. take() reserves both shares and
 * puts them in a ticket, whose destructor returns them through give_back(); has_room() only looks
 * and reserves nothing.
 */
#include "shell/bridge/call_budget.hpp"

namespace shell::bridge {

std::string too_many_calls_message(std::size_t max_calls) {
    return "too many calls in flight: a web view may have at most " + std::to_string(max_calls) +
           " calls waiting for an answer";
}

std::string too_much_call_data_message(std::size_t max_bytes) {
    return "too much call data in flight: a web view may have at most " +
           std::to_string(max_bytes) + " bytes of calls waiting for an answer";
}

Result<std::shared_ptr<const CallTicket>> CallBudget::take(std::size_t bytes) {
    // Taken first and given back on refusal, so that two threads racing for the last share
    // cannot both get it.
    if (calls_.fetch_add(1) >= max_calls_) {
        calls_.fetch_sub(1);
        return fail(too_many_calls_message(max_calls_));
    }
    const std::size_t before = bytes_.fetch_add(bytes);
    // Subtracting avoids a sum that could wrap: with a limit of 100 and 70 held, 40 more are
    // refused because 70 > 60. The first test keeps the subtraction from going below zero.
    if (bytes > max_bytes_ || before > max_bytes_ - bytes) {
        bytes_.fetch_sub(bytes);
        calls_.fetch_sub(1);
        return fail(too_much_call_data_message(max_bytes_));
    }
    if (bytes >= large_body || calls_.load() >= crowd) loaded_.store(true);
    return std::make_shared<const CallTicket>(shared_from_this(), bytes);
}

Result<void> CallBudget::has_room() const {
    if (calls_.load() >= max_calls_) return fail(too_many_calls_message(max_calls_));
    return {};
}

void CallBudget::give_back(std::size_t bytes) {
    bytes_.fetch_sub(bytes);
    // fetch_sub yields the count before it, so 1 means no call is left; the exchange clears the
    // mark, so one load gives one callback.
    if (calls_.fetch_sub(1) == 1 && loaded_.exchange(false) && quiet_) quiet_();
}

}  // namespace shell::bridge
