/*
 * Finds call headers by name and hands a call's outcome back at most once. Copies of a responder
 * share one slot, and whichever takes the delivery function out of it first is the one that
 * answers.
 */
#include "shell/bridge/bridge_call.hpp"

#include <algorithm>
#include <utility>

namespace shell::bridge {
namespace {

// Bytes outside A to Z pass unchanged, whatever the locale.
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

std::optional<std::string_view> find_header(const std::vector<platform::Header>& headers,
                                            std::string_view name) {
    for (const auto& header : headers) {
        if (equals_ignoring_ascii_case(header.name, name)) return header.value;
    }
    return std::nullopt;
}

CallResponder::CallResponder(Deliver deliver) : slot_(std::make_shared<Slot>()) {
    slot_->deliver = std::move(deliver);
}

bool CallResponder::respond(CallOutcome outcome) const {
    // A default-constructed responder has no slot.
    if (!slot_) return false;
    std::optional<Deliver> deliver;
    {
        std::lock_guard lock(slot_->mutex);
        // The swap leaves the slot empty, so a second caller finds nothing and returns false.
        deliver.swap(slot_->deliver);
    }
    // Delivered outside the lock: delivery may take time or post to another thread.
    if (!deliver || !*deliver) return false;
    (*deliver)(std::move(outcome));
    // True means that the delivery function was called, not that the page has received the
    // outcome.
    return true;
}

}  // namespace shell::bridge
