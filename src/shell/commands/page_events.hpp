#pragma once

// The shell's page events as the event family uses them: page listeners and emissions. Any
// thread may call these; the scripts they make are evaluated on the main thread, in the order
// in which they were handed over.

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/base/error.hpp"
#include "shell/bridge/listener_target.hpp"

namespace shell {

using EventId = std::uint32_t;

class PageEvents {
public:
    virtual ~PageEvents() = default;

    // Registers a listener of the page in the web view `webview_label`, running the page
    // callback `handler` for events named `event` that reach `target`. Returns the new event
    // id; fails for an invalid name or a web view that is gone (the id stays used).
    virtual Result<EventId> add_page_listener(std::string_view webview_label,
                                              std::string_view event,
                                              const bridge::ListenerTarget& target,
                                              std::uint32_t handler) = 0;
    // Forgets the listener `id` of `event` in every web view.
    virtual void remove_page_listener(std::string_view event, EventId id) = 0;
    // Delivers `event` with the JSON text `payload` to every listener of that name.
    virtual Result<void> emit_event(std::string_view event, std::string_view payload) = 0;
    // The same for the listeners that `target` reaches (and those of kind Any).
    virtual Result<void> emit_event_to(const bridge::ListenerTarget& target, std::string_view event,
                                       std::string_view payload) = 0;
};

}  // namespace shell
