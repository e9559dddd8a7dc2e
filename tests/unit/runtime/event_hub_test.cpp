// Page listeners and deliveries through the shell on the fake platform, with two windows "main"
// and "second", each with its web view of the same label. The scripts that reach a web view are
// read back as (event, payload, ids).

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "shell/bridge/json_text.hpp"
#include "shell/runtime/shell.hpp"
#include "support/fake_platform.hpp"
#include "support/platform_ref.hpp"
#include "support/test_context.hpp"

namespace {

using shell::EventId;
using shell::bridge::ListenerTarget;
using shell::bridge::TargetKind;
using shell::testing::FakePlatform;
using Ids = std::vector<EventId>;

// The values of the JSON.parse('...') expressions of a script, in order.
std::vector<nlohmann::ordered_json> parsed_values(std::string_view script) {
    // Only literals opened exactly like this, with a single quote, are found.
    constexpr std::string_view open = "JSON.parse('";
    std::vector<nlohmann::ordered_json> values;
    // The next search starts at the closing quote of the literal just read, so text inside a
    // literal is not searched again.
    for (auto at = script.find(open); at != std::string_view::npos; at = script.find(open, at)) {
        at += open.size();
        std::string text;
        for (; at < script.size() && script[at] != '\''; ++at) {
            if (script[at] == '\\') ++at;
            text += script[at];
        }
        // Malformed JSON throws here, which fails the test that asked for the script.
        values.push_back(nlohmann::ordered_json::parse(text));
    }
    return values;
}

// One script that hands an event to a web view: its three parsed values, in the order the script
// holds them. The ids are those of the listeners to be called.
struct Delivery {
    std::string event;
    nlohmann::ordered_json payload;
    Ids ids;
};

// Runs the shell once with a list of steps and keeps what the fake platform recorded. Steps use
// events() and listen() while the loop runs; scripts() and deliveries() also work after run() has
// returned, because the fake and the id maps belong to this object and not to the shell.
class EventRun {
public:
    std::unique_ptr<FakePlatform> fake = std::make_unique<FakePlatform>();
    shell::ShellServices* shell = nullptr;  // while the loop runs
    std::map<std::string, shell::platform::WebViewId> webview_ids;
    std::map<std::string, shell::platform::WindowId> window_ids;

    // Runs each step on the main thread, letting the loop turn (and run what was posted)
    // between steps; then ends the run.
    int run(std::deque<std::function<void(EventRun&)>> steps) {
        auto settings = *shell::StartupSettings::make_default();
        settings.setup = [this](shell::ShellServices& services) -> shell::Result<void> {
            shell = &services;
            // The ids are noted now, while both labels can be looked up, so that a test can still
            // find a window or web view in the fake after it was closed.
            for (const char* label : {"main", "second"}) {
                webview_ids[label] = services.find_webview(label)->id;
                window_ids[label] = services.find_window(label)->id;
            }
            return {};
        };
        // The callback owns the remaining steps and takes one off per idle call, hence mutable.
        // With two steps, the first two idle calls run them and the third asks for the exit.
        fake->on_idle = [this, steps = std::move(steps)](FakePlatform& p) mutable {
            if (steps.empty()) return p.request_exit(0);
            // The step is moved out before the pop, which would otherwise destroy the function
            // about to be called.
            auto step = std::move(steps.front());
            steps.pop_front();
            step(*this);
        };
        auto context = shell::testing::make_test_context();
        // A copy, not a reference: push_back below may reallocate the list. The second window
        // differs from the first only in label and title.
        auto second = context.settings.app.windows.front();
        second.label = "second";
        second.title = "Second";
        context.settings.app.windows.push_back(second);
        auto code = shell::Shell::build_and_run(
            std::move(settings), std::move(context),
            [this](const shell::ApplicationContext&)
                -> shell::Result<std::unique_ptr<shell::platform::Platform>> {
                // The shell takes ownership of the platform it is given, so it gets a wrapper
                // around the fake, which stays here to be read after the run.
                return std::make_unique<shell::testing::PlatformRef>(*fake);
            },
            shell::window::BuildKind::release);
        // From here on events() must not be called; the services were only borrowed for the run.
        shell = nullptr;
        // A run that ends in an error gives -1, so comparing the result with 0 also catches a
        // failed start.
        return code.value_or(-1);
    }

    shell::PageEvents& events() { return shell->page_events(); }

    // Registers a listener that is expected to succeed, with the fixed callback number 100. On
    // failure it returns 0, which is also the first valid id, so the failed expectation is what
    // tells the two apart.
    EventId listen(const std::string& webview, const std::string& event, ListenerTarget target) {
        auto id = events().add_page_listener(webview, event, target, 100);
        EXPECT_TRUE(id) << id.error().message;
        return id.value_or(0);
    }

    // The list itself, not a copy, so a step can clear it to drop what was sent earlier. It holds
    // registration scripts as well as deliveries.
    std::vector<std::string>& scripts(const std::string& webview) {
        return fake->webviews.at(webview_ids.at(webview)).evaluated;
    }

    // The deliveries that reached `webview`, oldest first.
    std::vector<Delivery> deliveries(const std::string& webview) {
        std::vector<Delivery> out;
        for (const auto& script : scripts(webview)) {
            // Registration scripts lack this name and are skipped.
            if (script.find("__internal_unstable_listeners_function_id__") == std::string::npos) {
                continue;
            }
            const auto values = parsed_values(script);
            EXPECT_EQ(values.size(), 3u) << script;
            // The expectation above does not stop the function, and an ASSERT cannot be used in
            // one that returns a value, so this guards the indexing below.
            if (values.size() != 3) continue;
            out.push_back({values[0].get<std::string>(), values[1], values[2].get<Ids>()});
        }
        return out;
    }
};

// These two kinds carry no label; the other kinds name the window or web view they mean.
const ListenerTarget kAny{TargetKind::any, ""};
const ListenerTarget kApp{TargetKind::app, ""};
ListenerTarget any_label(std::string l) {
    return {TargetKind::any_label, std::move(l)};
}
ListenerTarget window(std::string l) {
    return {TargetKind::window, std::move(l)};
}
ListenerTarget webview(std::string l) {
    return {TargetKind::webview, std::move(l)};
}
ListenerTarget webview_window(std::string l) {
    return {TargetKind::webview_window, std::move(l)};
}

// A listener's target is separate from the web view it was registered in: listener 6 lives in main
// but listens to window second, so an emission to window second reaches it there. An emission to a
// label of any kind takes in window, webview and webview-window listeners of that label, while one
// to a window leaves out the webview listeners.
TEST(EventHub, EachEmissionTargetReachesTheListenersOfItsKindsAndThoseOfKindAny) {
    struct Case {
        std::optional<ListenerTarget> emission;  // none: emit to all
        // Expected ids, split by the web view in which the listeners were registered.
        Ids main, second;
    };
    // Listeners: in main 0 Any, 1 AnyLabel main, 2 App, 3 Window main, 4 Webview main,
    // 5 WebviewWindow main, 6 Window second; in second 7 AnyLabel second, 8 Webview second.
    const Case cases[] = {
        {std::nullopt, {0, 1, 2, 3, 4, 5, 6}, {7, 8}},
        {kAny, {0, 1, 2, 3, 4, 5, 6}, {7, 8}},
        {any_label("main"), {0, 1, 3, 4, 5}, {}},
        {kApp, {0, 2}, {}},
        {window("main"), {0, 1, 3}, {}},
        {webview("main"), {0, 1, 4}, {}},
        {webview_window("main"), {0, 1, 5}, {}},
        {window("second"), {0, 6}, {7}},
        {any_label("second"), {0, 6}, {7, 8}},
    };
    EventRun run;
    EXPECT_EQ(run.run({[&](EventRun& r) {
                           // The order of this list gives the ids: 0 to 6 here, then 7 and 8 for
                           // the two registrations in second. The table above relies on it.
                           for (const auto& target :
                                {kAny, any_label("main"), kApp, window("main"), webview("main"),
                                 webview_window("main"), window("second")}) {
                               r.listen("main", "ev", target);
                           }
                           r.listen("second", "ev", any_label("second"));
                           r.listen("second", "ev", webview("second"));
                       },
                       [&](EventRun& r) {
                           for (const auto& c : cases) {
                               auto sent = c.emission
                                               ? r.events().emit_event_to(*c.emission, "ev", "[1]")
                                               : r.events().emit_event("ev", "[1]");
                               EXPECT_TRUE(sent);
                           }
                       }}),
              0);
    const auto main = run.deliveries("main");
    const auto second = run.deliveries("second");
    // Both web views get one script per emission, even where the expected ids are empty, because
    // each has some listener of "ev". This lets the i-th delivery be matched with the i-th case
    // below.
    ASSERT_EQ(main.size(), std::size(cases));
    ASSERT_EQ(second.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto what = cases[i].emission
                              ? shell::bridge::listener_target_json(*cases[i].emission)
                              : std::string("(all)");
        EXPECT_EQ(main[i].ids, cases[i].main) << what;
        EXPECT_EQ(second[i].ids, cases[i].second) << what;
        EXPECT_EQ(main[i].event, "ev");
        EXPECT_EQ(main[i].payload, nlohmann::ordered_json::parse("[1]"));
    }
}

TEST(EventHub, IdsCountFromZeroAcrossWebViewsAndUnlistenForgetsOneEverywhere) {
    EventRun run;
    std::vector<EventId> ids;
    // Starts as a success, so the check for an error below fails if the step never ran.
    shell::Result<EventId> nowhere = 0;
    run.run({[&](EventRun& r) {
                 ids.push_back(r.listen("main", "ev", kAny));
                 ids.push_back(r.listen("second", "ev", kAny));
                 // Called directly, since listen() would count the refusal as a test failure. It
                 // comes between good registrations to show what happens to the numbering: this
                 // attempt takes id 2.
                 nowhere = r.events().add_page_listener("nowhere", "ev", kAny, 1);
                 ids.push_back(r.listen("main", "ev", kApp));
                 ids.push_back(r.listen("second", "other", kAny));
             },
             [&](EventRun& r) {
                 // Only the event name and id are given, not the web view: id 1 was registered in
                 // second.
                 r.events().remove_page_listener("ev", ids[1]);
                 EXPECT_TRUE(r.events().emit_event("ev", "null"));
             }});
    // A registration that failed used its id all the same.
    EXPECT_EQ(ids, (std::vector<EventId>{0, 1, 3, 4}));
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error().message, "webview not found");

    // Each registration went to its own web view, with its id, target and callback.
    EXPECT_EQ(run.scripts("main").size(), 3u);
    // The three scripts are the registrations of ids 0 and 3 and then one delivery, so the front
    // one is the registration of id 0.
    const auto first = parsed_values(run.scripts("main").front());
    // The inner braces make a JSON object, {"kind":"Any"}, and 100 is the callback number that
    // listen() passes.
    EXPECT_EQ(first, (std::vector<nlohmann::ordered_json>{"ev", 0, {{"kind", "Any"}}, 100}));
    // "second" has listeners, but none of "ev" any more: it gets nothing for it.
    ASSERT_EQ(run.deliveries("main").size(), 1u);
    EXPECT_EQ(run.deliveries("main")[0].ids, (Ids{0, 3}));
    EXPECT_TRUE(run.deliveries("second").empty());
}

TEST(EventHub, InvalidNamesAreRefusedWithTheNameRuleAndNothingIsRegistered) {
    EventRun run;
    std::vector<shell::Result<void>> outcomes;
    // A valid listener comes first, so that web view main has one when the refused emissions are
    // made.
    run.run({[](EventRun& r) { r.listen("main", "ev", kAny); },
             [&](EventRun& r) {
                 // Drops the script of the valid registration; whatever is in the list at the end
                 // must then come from the refused calls.
                 r.scripts("main").clear();
                 const auto id = r.events().add_page_listener("main", "a'b", kAny, 1);
                 // Turns the id result into one without a value, so that all three outcomes fit
                 // one list. Their order must match the names below.
                 outcomes.push_back(id ? shell::Result<void>{} : std::unexpected(id.error()));
                 outcomes.push_back(r.events().emit_event("a b", "null"));
                 outcomes.push_back(r.events().emit_event_to(kAny, "ev\\", "null"));
             }});
    const char* names[] = {"a'b", "a b", "ev\\"};
    ASSERT_EQ(outcomes.size(), 3u);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        ASSERT_FALSE(outcomes[i]) << names[i];
        EXPECT_EQ(outcomes[i].error().message,
                  std::string("only alphanumeric, '-', '/', ':', '_' permitted for event names: ") +
                      names[i]);
    }
    EXPECT_TRUE(run.scripts("main").empty());
}

// Only listeners aimed at the window itself, by kind window or webview-window and the right label,
// hold it open. Kind Any does not, although it receives the event.
TEST(EventHub, AListenerOfCloseRequestsTargetingTheWindowKeepsItOpen) {
    struct Case {
        std::optional<ListenerTarget> listener;
        bool stays_open;
    };
    const Case cases[] = {
        {window("main"), true}, {webview_window("main"), true}, {webview("main"), false},
        {kAny, false},          {any_label("main"), false},     {window("second"), false},
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto what = c.listener ? shell::bridge::listener_target_json(*c.listener) : "(none)";
        // A fresh run for each case, since closing may destroy the window.
        EventRun run;
        EXPECT_EQ(run.run({[&](EventRun& r) {
                               // Registered in the other web view: any web view's listener counts.
                               if (c.listener)
                                   r.listen("second", "shell://close-requested", *c.listener);
                           },
                           [](EventRun& r) { r.fake->click_close(r.window_ids.at("main")); }}),
                  0)
            << what;
        // The fake still has an entry for a destroyed window, so the flag can be read after the
        // run.
        EXPECT_EQ(!run.fake->windows.at(run.window_ids.at("main")).destroyed, c.stays_open) << what;
        if (c.listener) {
            const auto delivered = run.deliveries("second");
            // The event is delivered to the listening web view in each case with a listener,
            // whether or not the window stays open.
            ASSERT_EQ(delivered.size(), 1u) << what;
            EXPECT_EQ(delivered[0].event, "shell://close-requested");
            EXPECT_EQ(delivered[0].payload, nullptr);
        }
    }
}

// Fires each platform callback once and checks which listener kinds the resulting event reaches.
// Window events go to window listeners and drag events to webview ones; kinds Any and
// WebviewWindow get both.
TEST(EventHub, WindowEventsReachWindowListenersAndDragEventsWebViewListeners) {
    using shell::platform::DragKind;
    using shell::platform::FileDrag;
    using Fire = std::function<void(FakePlatform::Window&, FakePlatform::WebView&)>;
    // Ids follow the registration order in the loop below. AnyLabel main, id 4, is in neither
    // list: these events do not reach it, unlike an emission to window main made through
    // emit_event_to.
    const Ids window_listeners{0, 1, 3}, webview_listeners{0, 2, 3};
    struct Case {
        std::string name;
        // Is handed both the window and the web view of main, and uses the one whose callback
        // raises the event.
        Fire fire;
        Ids ids;
    };
    const Case cases[] = {
        {"shell://resize",
         [](auto& w, auto&) {
             w.events.resized({800, 600});
         },
         window_listeners},
        {"shell://move",
         [](auto& w, auto&) {
             w.events.moved({-8, 9});
         },
         window_listeners},
        {"shell://focus", [](auto& w, auto&) { w.events.focus_changed(true); }, window_listeners},
        {"shell://blur", [](auto& w, auto&) { w.events.focus_changed(false); }, window_listeners},
        {"shell://scale-change",
         [](auto& w, auto&) {
             w.events.scale_changed(2, {2, 4});
         },
         window_listeners},
        {"shell://theme-changed",
         [](auto& w, auto&) { w.events.theme_changed(shell::platform::Theme::dark); },
         window_listeners},
        {"shell://drag-enter",
         [](auto&, auto& v) {
             // Drag callbacks sit in the attributes the web view was created with, not among the
             // window's events.
             v.attributes.file_drag(FileDrag{DragKind::enter, {"/a"}, 1, 2});
         },
         webview_listeners},
        {"shell://drag-over",
         [](auto&, auto& v) {
             v.attributes.file_drag(FileDrag{DragKind::over, {}, 1, 2});
         },
         webview_listeners},
        {"shell://drag-drop",
         [](auto&, auto& v) {
             v.attributes.file_drag(FileDrag{DragKind::drop, {"/a"}, 2, 3});
         },
         webview_listeners},
        {"shell://drag-leave",
         [](auto&, auto& v) {
             v.attributes.file_drag(FileDrag{DragKind::leave, {}, 0, 0});
         },
         webview_listeners},
    };
    for (const auto& c : cases) {
        // A new run per event starts the ids at 0 again, which the shared id lists need.
        EventRun run;
        run.run({[&](EventRun& r) {
                     // 0 Any, 1 Window main, 2 Webview main, 3 WebviewWindow main, and kinds
                     // that none of these events reach.
                     for (const auto& target :
                          {kAny, window("main"), webview("main"), webview_window("main"),
                           any_label("main"), window("second"), webview("second"), kApp}) {
                         r.listen("main", c.name, target);
                     }
                 },
                 [&](EventRun& r) {
                     c.fire(r.fake->windows.at(r.window_ids.at("main")),
                            r.fake->webviews.at(r.webview_ids.at("main")));
                 }});
        const auto delivered = run.deliveries("main");
        // A single script carries all matching ids; there is not one script per listener.
        ASSERT_EQ(delivered.size(), 1u) << c.name;
        EXPECT_EQ(delivered[0].event, c.name);
        EXPECT_EQ(delivered[0].ids, c.ids) << c.name;
    }
}

// Closing window second must drop its listener and its resource tables while main carries on. The
// close is in the first step and the checks are in the next, after the loop has turned.
TEST(EventHub, AClosedWebViewsListenersAndResourcesGoWithIt) {
    EventRun run;
    std::weak_ptr<shell::ResourceRegistry> second_table;
    run.run({[&](EventRun& r) {
                 r.listen("second", "ev", kAny);
                 r.listen("main", "ev", kAny);
                 // Held weakly, so that the test does not itself keep the table alive.
                 second_table = r.shell->resources_of("second").webview;
                 r.fake->click_close(r.window_ids.at("second"));
             },
             [&](EventRun& r) {
                 EXPECT_TRUE(r.events().emit_event("ev", "null"));
                 EXPECT_FALSE(r.shell->resources_of("second").webview);
                 EXPECT_FALSE(r.shell->resources_of("second").window);
                 EXPECT_TRUE(r.shell->resources_of("main").webview);
             }});
    EXPECT_TRUE(second_table.expired());
    ASSERT_EQ(run.deliveries("main").size(), 1u);
    // Second's listener took id 0, so main's is 1.
    EXPECT_EQ(run.deliveries("main")[0].ids, (Ids{1}));
}

}  // namespace
