#pragma once

// What one web view's calls may hold while they wait for their answers: a number of calls and
// the bytes of their bodies. A page that starts calls faster than they are answered, or sends
// many large ones at once, gets clear refusals instead of making the shell hold ever more.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "shell/base/error.hpp"

namespace shell::bridge {

inline constexpr std::size_t kMaxCallsInFlight = 4096;
inline constexpr std::size_t kMaxCallBytesInFlight = 256 * 1024 * 1024;

// "too many calls in flight: ..." and "too much call data in flight: ...", for those limits.
std::string too_many_calls_message(std::size_t max_calls = kMaxCallsInFlight);
std::string too_much_call_data_message(std::size_t max_bytes = kMaxCallBytesInFlight);

// The share of a budget one call holds; given back when the last copy goes (the responder that
// carries it is used or dropped).
class CallTicket;

class CallBudget : public std::enable_shared_from_this<CallBudget> {
public:
    CallBudget(std::size_t max_calls = kMaxCallsInFlight,
               std::size_t max_bytes = kMaxCallBytesInFlight)
        : max_calls_(max_calls), max_bytes_(max_bytes) {}

    // A ticket for a call whose body is `bytes` long, or the refusal; any thread.
    Result<std::shared_ptr<const CallTicket>> take(std::size_t bytes);

    std::size_t calls() const { return calls_.load(); }
    // No room for another call: what take() would refuse now, checked before a body is read.
    Result<void> has_room() const;
    std::size_t bytes() const { return bytes_.load(); }

    // Called (on the thread that answered the last call) when the web view has no call left in
    // flight after a large body or a crowd of calls: the moment to give memory back.
    void on_quiet_after_load(std::function<void()> quiet) { quiet_ = std::move(quiet); }
    static constexpr std::size_t large_body = 1024 * 1024;
    static constexpr std::size_t crowd = 1000;

private:
    friend class CallTicket;
    void give_back(std::size_t bytes);

    const std::size_t max_calls_;
    const std::size_t max_bytes_;
    std::atomic<std::size_t> calls_{0};
    std::atomic<std::size_t> bytes_{0};
    std::atomic<bool> loaded_{false};
    std::function<void()> quiet_;  // set before the first call
};

class CallTicket {
public:
    CallTicket(std::shared_ptr<CallBudget> budget, std::size_t bytes)
        : budget_(std::move(budget)), bytes_(bytes) {}
    CallTicket(const CallTicket&) = delete;
    CallTicket& operator=(const CallTicket&) = delete;
    ~CallTicket() { budget_->give_back(bytes_); }

private:
    std::shared_ptr<CallBudget> budget_;
    std::size_t bytes_;
};

}  // namespace shell::bridge
