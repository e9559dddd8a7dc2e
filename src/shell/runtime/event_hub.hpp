#pragma once

// The shell's page events: the native table of page listeners (web view label -> event name
// -> listeners), the event-id counter, and deliveries. One mutex guards the table; it is held
// while the listeners of one registration or delivery are found and their scripts handed to
// the main thread, so every web view sees deliveries in one order.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge/listener_target.hpp"
#include "shell/commands/page_events.hpp"
#include "shell/commands/shell_services.hpp"

namespace shell {

class EventHub final : public PageEvents {
public:
    // Scripts go to web views that `shell` finds by label, through its platform's main-thread
    // queue. Any thread may call every method.
    explicit EventHub(ShellServices& shell) : shell_(shell) {}

    Result<EventId> add_page_listener(std::string_view webview_label, std::string_view event,
                                      const bridge::ListenerTarget& target,
                                      std::uint32_t handler) override;
    void remove_page_listener(std::string_view event, EventId id) override;
    Result<void> emit_event(std::string_view event, std::string_view payload) override;
    Result<void> emit_event_to(const bridge::ListenerTarget& target, std::string_view event,
                               std::string_view payload) override;

    // Delivers `event` to the listeners that `filter` passes, and those of kind Any.
    Result<void> emit_filtered(std::string_view event, std::string_view payload,
                               const bridge::ListenerFilter& filter);
    // Whether any web view has a listener of `event` that `filter` passes (kind Any aside).
    bool has_listener(std::string_view event, const bridge::ListenerFilter& filter) const;
    // Forgets the listeners of a web view that is gone, so that no delivery stops at it.
    void forget_webview(std::string_view webview_label);

private:
    struct Listener {
        EventId id;
        bridge::ListenerTarget target;
    };
    using EventListeners = std::map<std::string, std::vector<Listener>, std::less<>>;

    // Delivers to every listener of `event` that passes `filter`; a null filter passes all.
    Result<void> deliver(std::string_view event, std::string_view payload,
                         const bridge::ListenerFilter* filter);
    // Posts `script` to the main thread for the web view `label`; fails when it is gone.
    Result<void> hand_over(const std::string& label, std::string script);

    ShellServices& shell_;
    std::atomic<EventId> next_id_{0};
    mutable std::mutex mutex_;
    std::map<std::string, EventListeners, std::less<>> table_;
};

}  // namespace shell
