#pragma once

// The events that the shell raises by itself, from the native events of windows and web views.
// The platform reports those on the main thread, and so these are raised there, in the order in
// which the window system reported them.

#include <functional>
#include <string>
#include <string_view>

#include "shell/platform/webview.hpp"
#include "shell/platform/window.hpp"
#include "shell/runtime/event_hub.hpp"

namespace shell {

// One event: its name and the JSON text of its payload (members in a fixed order, numbers
// that are not finite written as null).
struct BuiltinEvent {
    std::string_view name;
    std::string payload;
};

namespace builtin_event {

inline constexpr std::string_view kCloseRequested = "shell://close-requested";

BuiltinEvent resized(platform::PhysicalSize size);
BuiltinEvent moved(platform::PhysicalPosition position);
BuiltinEvent close_requested();
BuiltinEvent destroyed();
BuiltinEvent focus_changed(bool focused);
BuiltinEvent scale_changed(double scale_factor, platform::PhysicalSize size);
BuiltinEvent theme_changed(platform::Theme theme);
BuiltinEvent file_drag(const platform::FileDrag& drag);
BuiltinEvent window_created(std::string_view label);
BuiltinEvent webview_created(std::string_view label);

}  // namespace builtin_event

// The native events of the window `label`, raised as page events for the listeners of that
// window. A close request is delivered, and refused while a page listener of
// shell://close-requested targets this window (Window or WebviewWindow); the page then decides.
// `destroyed` runs after shell://destroyed is raised.
platform::WindowEvents window_events_on_main(EventHub& hub, std::string label,
                                             std::function<void()> destroyed);

// Files dragged over the web view `label`, raised as page events for that web view's listeners.
std::function<void(const platform::FileDrag&)> file_drag_events_on_main(EventHub& hub,
                                                                        std::string label);

// A new window and its web view, raised for every listener.
void raise_created_on_main(EventHub& hub, std::string_view window_label,
                           std::string_view webview_label);

}  // namespace shell
