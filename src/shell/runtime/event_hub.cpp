#include "shell/runtime/event_hub.hpp"

#include <algorithm>

#include "shell/bridge/event_name.hpp"
#include "shell/bridge/event_scripts.hpp"

namespace shell {

Result<EventId> EventHub::add_page_listener(std::string_view webview_label, std::string_view event,
                                            const bridge::ListenerTarget& target,
                                            std::uint32_t handler) {
    if (auto valid = bridge::check_event_name(event); !valid) return std::unexpected(valid.error());
    const EventId id = next_id_.fetch_add(1);
    auto script = bridge::listen_script(event, id, target, handler);
    const std::string label(webview_label);
    // Listed only once its script is on its way, so that any delivery naming it comes after.
    std::lock_guard lock(mutex_);
    if (auto handed = hand_over(label, std::move(script)); !handed) {
        return std::unexpected(handed.error());
    }
    table_[label][std::string(event)].push_back(Listener{id, target});
    return id;
}

void EventHub::remove_page_listener(std::string_view event, EventId id) {
    std::lock_guard lock(mutex_);
    for (auto& [label, events] : table_) {
        const auto found = events.find(event);
        if (found == events.end()) continue;
        std::erase_if(found->second, [id](const Listener& l) { return l.id == id; });
        // A web view without listeners of a name gets no delivery script for it.
        if (found->second.empty()) events.erase(found);
    }
}

Result<void> EventHub::emit_event(std::string_view event, std::string_view payload) {
    if (auto valid = bridge::check_event_name(event); !valid) return valid;
    return deliver(event, payload, nullptr);
}

Result<void> EventHub::emit_event_to(const bridge::ListenerTarget& target, std::string_view event,
                                     std::string_view payload) {
    if (auto valid = bridge::check_event_name(event); !valid) return valid;
    const auto filter = bridge::emission_filter(target);
    return deliver(event, payload, &filter);
}

Result<void> EventHub::emit_filtered(std::string_view event, std::string_view payload,
                                     const bridge::ListenerFilter& filter) {
    if (auto valid = bridge::check_event_name(event); !valid) return valid;
    return deliver(event, payload, &filter);
}

bool EventHub::has_listener(std::string_view event, const bridge::ListenerFilter& filter) const {
    std::lock_guard lock(mutex_);
    return std::ranges::any_of(table_, [&](const auto& entry) {
        const auto found = entry.second.find(event);
        return found != entry.second.end() &&
               std::ranges::any_of(found->second,
                                   [&](const Listener& l) { return filter(l.target); });
    });
}

void EventHub::forget_webview(std::string_view webview_label) {
    std::lock_guard lock(mutex_);
    if (const auto found = table_.find(webview_label); found != table_.end()) table_.erase(found);
}

Result<void> EventHub::deliver(std::string_view event, std::string_view payload,
                               const bridge::ListenerFilter* filter) {
    std::lock_guard lock(mutex_);
    for (const auto& [label, events] : table_) {
        const auto found = events.find(event);
        if (found == events.end()) continue;
        std::vector<EventId> ids;
        for (const auto& listener : found->second) {
            if (!filter || listener.target.kind == bridge::TargetKind::any ||
                (*filter)(listener.target)) {
                ids.push_back(listener.id);
            }
        }
        // Sent even when no id passed: the page then runs nothing.
        if (auto handed = hand_over(label, bridge::emit_script(event, payload, ids)); !handed) {
            return handed;
        }
    }
    return {};
}

Result<void> EventHub::hand_over(const std::string& label, std::string script) {
    const auto webview = shell_.find_webview(label);
    if (!webview) return fail("webview not found");
    // On the main thread (the page's own listen and emit) the script goes in at once, in call
    // order; from elsewhere it is posted, and the web view may be gone, or replaced under its
    // label, by the time the main thread runs it.
    auto& platform = shell_.platform();
    if (platform.is_main_thread()) {
        platform.evaluate_script(webview->id, std::move(script));
        return {};
    }
    platform.post(
        [&shell = shell_, label, id = webview->id, script = std::move(script)]() mutable {
            const auto current = shell.find_webview(label);
            if (current && current->id == id)
                shell.platform().evaluate_script(id, std::move(script));
        });
    return {};
}

}  // namespace shell
