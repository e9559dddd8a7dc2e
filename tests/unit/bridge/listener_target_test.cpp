/*
 * Checks how listener targets are read from JSON and written back, and which listeners an event
 * reaches. A target is a kind plus a label, which some kinds do not use. Emissions turn their
 * target into a filter that is then asked about each listener; window and web view events have
 * filters of their own, built from a label alone, and these follow narrower rules. The tables list
 * the answer for each pairing, so a changed matching rule shows up as a particular emission and
 * listener.
 */
#include "shell/bridge/listener_target.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::bridge {
namespace {

using enum TargetKind;

TEST(ListenerTarget, ReadsTheSixKindsAndWritesThemBack) {
    const std::vector<std::pair<std::string, ListenerTarget>> cases = {
        {R"({"kind":"Any"})", {any, ""}},
        {R"({"kind":"AnyLabel","label":"main"})", {any_label, "main"}},
        {R"({"kind":"App"})", {app, ""}},
        {R"({"kind":"Window","label":"main"})", {window, "main"}},
        {R"({"kind":"Webview","label":"w"})", {webview, "w"}},
        {R"({"kind":"WebviewWindow","label":""})", {webview_window, ""}},
    };
    for (const auto& [text, expected] : cases) {
        auto target = listener_target_from_json(nlohmann::ordered_json::parse(text));
        ASSERT_TRUE(target) << text << ": " << target.error().message;
        EXPECT_EQ(*target, expected) << text;
        // Compared byte for byte, so kind must come before label with no spaces. Whether label is
        // written depends on the kind, not on its being empty: WebviewWindow keeps an empty label,
        // while Any and App have none.
        EXPECT_EQ(listener_target_json(*target), text);
    }
    // Members a kind does not have are ignored, on reading and writing.
    auto app_target =
        listener_target_from_json(nlohmann::ordered_json::parse(R"({"label":"x","kind":"App","extra":1})"));
    ASSERT_TRUE(app_target);
    EXPECT_EQ(listener_target_json(*app_target), R"({"kind":"App"})");
}

TEST(ListenerTarget, RefusalsCarryTheDecodersWording) {
    // Kind names are case-sensitive, so any is as unknown as Tray. A label of null counts as a
    // value of the wrong type, not as a missing field, and gets a different message.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"kind":"Tray"})",
         "unknown variant `Tray`, expected one of `Any`, `AnyLabel`, "
         "`App`, `Window`, `Webview`, `WebviewWindow`"},
        {R"({"kind":"any"})",
         "unknown variant `any`, expected one of `Any`, `AnyLabel`, "
         "`App`, `Window`, `Webview`, `WebviewWindow`"},
        {R"({"label":"main"})", "missing field `kind`"},
        {R"({"kind":"Window"})", "missing field `label`"},
        {R"({"kind":"Webview","label":null})", "invalid type: null, expected a string"},
        {R"({"kind":5})", "invalid type: integer `5`, expected variant identifier"},
        {R"("Any")",
         "invalid type: string \"Any\", expected internally tagged enum ListenerTarget"},
        {"null", "invalid type: null, expected internally tagged enum ListenerTarget"},
    };
    for (const auto& [text, message] : cases) {
        // Each text here is valid JSON, so parsing succeeds and the refusal comes from the target
        // decoder alone.
        auto target = listener_target_from_json(nlohmann::ordered_json::parse(text));
        ASSERT_FALSE(target) << text;
        EXPECT_EQ(target.error().message, message) << text;
    }
}

// Every kind of listener with the label "main", one with another label, and which of them an
// emission reaches. Listeners of kind Any are the shell's own rule and not part of a filter.
TEST(ListenerTarget, WhichListenersAnEmissionReaches) {
    // The order matters: position i here is column i of each reached row below, so a listener
    // added or moved needs the same change in all rows.
    const std::vector<ListenerTarget> listeners = {
        {any_label, "main"},      {app, ""},         {window, "main"}, {webview, "main"},
        {webview_window, "main"}, {window, "other"},
    };
    struct Case {
        ListenerTarget emission;
        std::vector<bool> reached;  // per listener above
    };
    // A listener of kind any_label hears window, webview and webview_window emissions for its
    // label, hence the true in the first column of those rows. An any_label emission for main
    // reaches four of the six, leaving out app, which has no label, and the window named other.
    // Labels match by exact case, so Main reaches nobody.
    const Case cases[] = {
        {{any, ""}, {true, true, true, true, true, true}},
        {{any_label, "main"}, {true, false, true, true, true, false}},
        {{app, ""}, {false, true, false, false, false, false}},
        {{window, "main"}, {true, false, true, false, false, false}},
        {{webview, "main"}, {true, false, false, true, false, false}},
        {{webview_window, "main"}, {true, false, false, false, true, false}},
        {{window, "other"}, {false, false, false, false, false, true}},
        {{any_label, "Main"}, {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        const auto filter = emission_filter(c.emission);
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            EXPECT_EQ(filter(listeners[i]), c.reached[i])
                << "emission " << listener_target_json(c.emission) << ", listener "
                << listener_target_json(listeners[i]);
        }
    }
}

TEST(ListenerTarget, WindowAndWebViewEventsReachTheirOwnKindsOnly) {
    const auto of_window = window_event_filter("main");
    const auto of_webview = webview_event_filter("main");
    struct Case {
        ListenerTarget listener;
        bool window_event, webview_event;
    };
    // A webview_window listener counts as both window and web view, so it hears both events. An
    // any_label listener hears neither, although an emission to a window target with the same
    // label would reach it. The label must match as well, as the last row shows.
    const Case cases[] = {
        {{window, "main"}, true, false},  {{webview_window, "main"}, true, true},
        {{webview, "main"}, false, true}, {{any_label, "main"}, false, false},
        {{app, ""}, false, false},        {{webview_window, "other"}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(of_window(c.listener), c.window_event) << listener_target_json(c.listener);
        EXPECT_EQ(of_webview(c.listener), c.webview_event) << listener_target_json(c.listener);
    }
}

}  // namespace
}  // namespace shell::bridge
