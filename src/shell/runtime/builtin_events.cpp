/*
 * Turns native window, web view and drag reports into named page events with JSON text payloads,
 * and sends them through the event hub. The functions in builtin_event only build a name and a
 * payload, while the callbacks made further down call them and pass the result on with a filter
 * derived from one label. These callbacks hold the hub by reference, so it must outlive whatever
 * keeps them.
 */
#include "shell/runtime/builtin_events.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace shell {

namespace {

using Ordered = nlohmann::ordered_json;

// With an indent of -1 the text has no line breaks or padding. The default error handler would
// throw on invalid UTF-8, and the event would be lost.
std::string text_of(const Ordered& value) {
    // Paths are bytes on this system; what is not UTF-8 becomes U+FFFD.
    return value.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

// JSON cannot express NaN or infinity. A whole number keeps its fraction, so 2 is written as 2.0.
Ordered real(double value) {
    return std::isfinite(value) ? Ordered(value) : Ordered(nullptr);
}

Ordered size_value(platform::PhysicalSize size) {
    return Ordered{{"width", size.width}, {"height", size.height}};
}

}  // namespace

namespace builtin_event {

// The name is a view of a literal, which lives as long as the program; a name assembled at run
// time would dangle once the event is returned.
BuiltinEvent resized(platform::PhysicalSize size) {
    return {"shell://resize", text_of(size_value(size))};
}

BuiltinEvent moved(platform::PhysicalPosition position) {
    return {"shell://move", text_of(Ordered{{"x", position.x}, {"y", position.y}})};
}

BuiltinEvent close_requested() {
    return {kCloseRequested, "null"};
}

BuiltinEvent destroyed() {
    return {"shell://destroyed", "null"};
}

BuiltinEvent focus_changed(bool focused) {
    return {focused ? "shell://focus" : "shell://blur", "null"};
}

BuiltinEvent scale_changed(double scale_factor, platform::PhysicalSize size) {
    return {"shell://scale-change",
            text_of(Ordered{{"scaleFactor", real(scale_factor)}, {"size", size_value(size)}})};
}

// The payload is JSON text already, so the inner quotes belong to it. Anything but dark is
// reported as light.
BuiltinEvent theme_changed(platform::Theme theme) {
    return {"shell://theme-changed", theme == platform::Theme::dark ? "\"dark\"" : "\"light\""};
}

BuiltinEvent file_drag(const platform::FileDrag& drag) {
    const Ordered position{{"x", real(drag.x)}, {"y", real(drag.y)}};
    switch (drag.kind) {
        case platform::DragKind::enter:
            return {"shell://drag-enter",
                    text_of(Ordered{{"paths", drag.paths}, {"position", position}})};
        case platform::DragKind::over:
            // Carries no paths: a page that needs them during the drag must keep those from the
            // enter event. A drag at 12.5, 40 gives {"position":{"x":12.5,"y":40.0}}.
            return {"shell://drag-over", text_of(Ordered{{"position", position}})};
        case platform::DragKind::drop:
            return {"shell://drag-drop",
                    text_of(Ordered{{"paths", drag.paths}, {"position", position}})};
        case platform::DragKind::leave:
            break;
    }
    return {"shell://drag-leave", "null"};
}

BuiltinEvent window_created(std::string_view label) {
    return {"shell://window-created", text_of(Ordered{{"label", std::string(label)}})};
}

BuiltinEvent webview_created(std::string_view label) {
    return {"shell://webview-created", text_of(Ordered{{"label", std::string(label)}})};
}

}  // namespace builtin_event

namespace {

// A web view that went away meanwhile only misses the event: nothing to report.
void raise(EventHub& hub, const BuiltinEvent& event, const bridge::ListenerFilter& filter) {
    (void)hub.emit_filtered(event.name, event.payload, filter);
}

}  // namespace

platform::WindowEvents window_events_on_main(EventHub& hub, std::string label,
                                             std::function<void()> destroyed) {
    auto filter = bridge::window_event_filter(std::move(label));
    return platform::WindowEvents{
        .close_requested =
            [&hub, filter] {
                // Asked before the event is raised, so a listener removed in response to it still
                // counts. This test puts listeners of kind Any to the filter, whereas delivery
                // reaches them without it, so hearing the request does not by itself hold the
                // window open.
                const bool page_decides = hub.has_listener(builtin_event::kCloseRequested, filter);
                raise(hub, builtin_event::close_requested(), filter);
                return !page_decides;
            },
        .destroyed =
            [&hub, filter, destroyed = std::move(destroyed)] {
                // Raised first because the shell's callback drops the window's web views and their
                // listeners, which would then miss the event.
                raise(hub, builtin_event::destroyed(), filter);
                // Calling an empty std::function would throw, so a caller may pass none.
                if (destroyed) destroyed();
            },
        .resized =
            [&hub, filter](platform::PhysicalSize size) {
                raise(hub, builtin_event::resized(size), filter);
            },
        .moved =
            [&hub, filter](platform::PhysicalPosition position) {
                raise(hub, builtin_event::moved(position), filter);
            },
        .focus_changed =
            [&hub, filter](bool focused) {
                raise(hub, builtin_event::focus_changed(focused), filter);
            },
        .scale_changed =
            [&hub, filter](double scale_factor, platform::PhysicalSize size) {
                raise(hub, builtin_event::scale_changed(scale_factor, size), filter);
            },
        .theme_changed =
            [&hub, filter](platform::Theme theme) {
                raise(hub, builtin_event::theme_changed(theme), filter);
            },
    };
}

std::function<void(const platform::FileDrag&)> file_drag_events_on_main(EventHub& hub,
                                                                        std::string label) {
    // The filter is built once from the web view's label, not its window's, since one window can
    // hold several web views.
    return
        [&hub, filter = bridge::webview_event_filter(std::move(label))](
            const platform::FileDrag& drag) { raise(hub, builtin_event::file_drag(drag), filter); };
}

void raise_created_on_main(EventHub& hub, std::string_view window_label,
                           std::string_view webview_label) {
    const auto everyone = [](const bridge::ListenerTarget&) { return true; };
    // A failed delivery is dropped inside raise, so it does not keep the web view's event from
    // following.
    raise(hub, builtin_event::window_created(window_label), everyone);
    raise(hub, builtin_event::webview_created(webview_label), everyone);
}

}  // namespace shell
