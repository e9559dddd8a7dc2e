/*
 * Checks the name and the JSON text that the shell's built-in events carry. One table pairs events
 * made by the builtin_event functions with the expected name and payload, and one loop compares
 * both. Payloads are compared as strings, not as parsed JSON, so member order and number spelling
 * count: a whole double must read 20.0, not 20.
 */
#include "shell/runtime/builtin_events.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using shell::platform::DragKind;
using shell::platform::FileDrag;
namespace event = shell::builtin_event;

TEST(BuiltinEvents, NamesAndPayloadsInTheirMemberOrder) {
    // JSON has no infinity or NaN, so both are expected as null, while finite neighbours in the
    // same payload keep their value.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The second path is UTF-8 and must come out unescaped. The invalid byte FF in the drop case
    // becomes a replacement character. The over case is given these paths too, but its payload
    // holds only the position.
    const std::vector<std::string> paths = {"/tmp/a b.txt", "/tmp/\xC3\xA9t\xC3\xA9"};
    struct Case {
        shell::BuiltinEvent event;
        std::string name;
        std::string payload;
    };
    // The size and position rows use the ends of the 32-bit ranges.
    const Case cases[] = {
        {event::resized({800, 4294967295u}), "shell://resize",
         R"({"width":800,"height":4294967295})"},
        {event::moved({-2147483647 - 1, 10}), "shell://move", R"({"x":-2147483648,"y":10})"},
        {event::close_requested(), "shell://close-requested", "null"},
        {event::destroyed(), "shell://destroyed", "null"},
        {event::focus_changed(true), "shell://focus", "null"},
        {event::focus_changed(false), "shell://blur", "null"},
        {event::scale_changed(2.0, {1600, 1200}), "shell://scale-change",
         R"({"scaleFactor":2.0,"size":{"width":1600,"height":1200}})"},
        {event::scale_changed(nan, {1, 2}), "shell://scale-change",
         R"({"scaleFactor":null,"size":{"width":1,"height":2}})"},
        {event::theme_changed(shell::platform::Theme::dark), "shell://theme-changed", R"("dark")"},
        {event::theme_changed(shell::platform::Theme::light), "shell://theme-changed",
         R"("light")"},
        {event::file_drag(FileDrag{DragKind::enter, paths, 1.5, 20}), "shell://drag-enter",
         R"({"paths":["/tmp/a b.txt","/tmp/été"],"position":{"x":1.5,"y":20.0}})"},
        {event::file_drag(FileDrag{DragKind::over, paths, infinity, -0.25}), "shell://drag-over",
         R"({"position":{"x":null,"y":-0.25}})"},
        {event::file_drag(FileDrag{DragKind::drop, {"/x\xFF"}, 3, 4}), "shell://drag-drop",
         R"({"paths":["/x�"],"position":{"x":3.0,"y":4.0}})"},
        {event::file_drag(FileDrag{DragKind::leave, {}, 0, 0}), "shell://drag-leave", "null"},
        {event::window_created("main"), "shell://window-created", R"({"label":"main"})"},
        {event::webview_created("main"), "shell://webview-created", R"({"label":"main"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.event.name, c.name);
        EXPECT_EQ(c.event.payload, c.payload) << c.name;
    }
}

}  // namespace
