// Every served command of the window, webview and app families, called as the page would call
// it (the access check is not part of this), against the fake platform: its answer and what
// it asked of the platform.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/commands/app/app_family.hpp"
#include "shell/commands/webview/webview_family.hpp"
#include "shell/commands/window/window_family.hpp"
#include "support/fake_services.hpp"

namespace {

using shell::testing::FakeServices;

// Calls commands on the real families and compares the answer text and the calls that the fake
// platform logged. open_windows gives each FakeServices the same two windows and then empties the
// log, so what it holds afterwards comes from the command under test. One table of served commands
// drives the first test and is counted by the second, while failing calls have a table of their
// own with the same row type. In both table tests the families are shared by the rows and the
// services are new for each row. The last tests run several calls on one FakeServices, where later
// answers depend on earlier calls.
const std::string kMonitor =
    R"({"name":"Fake Monitor","size":{"width":1920,"height":1080},"position":{"x":0,"y":0},)"
    R"("workArea":{"position":{"x":0,"y":32},"size":{"width":1920,"height":1048}},"scaleFactor":1.0})";

struct Families {
    shell::WindowFamily window;
    shell::WebviewFamily webview;
    shell::AppFamily app;
    // Runs before any command is sent. The checks are EXPECT and not ASSERT because a fatal
    // assertion returns from its function, which a constructor does not allow.
    Families() {
        EXPECT_TRUE(window.initialise(nullptr));
        EXPECT_TRUE(webview.initialise(nullptr));
        EXPECT_TRUE(app.initialise(nullptr));
    }
    // Any name besides "window" and "webview" selects the app family, so a row with a misspelt
    // family is answered by that one. The reference points into this object, which must outlive
    // it.
    const shell::CommandFamily& named(const std::string& name) const {
        if (name == "window") return window;
        if (name == "webview") return webview;
        return app;
    }
};

// Windows "main" (id 1, its web view 2) at (10, 20), 800 x 600, and "other" (id 3, web view 4).
void open_windows(FakeServices& services) {
    // The label is left at its default, which has to be "main": the answers and the later lookups
    // use that name.
    shell::window::WindowDefinition main;
    main.title = "Main";
    main.x = 10;
    main.y = 20;
    // The order of creation fixes the ids. Each window takes one number and its web view the next,
    // and the expected platform calls contain these numbers, so a window created earlier would
    // shift them. A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(services.create_window(main));
    shell::window::WindowDefinition other;
    other.label = "other";
    // No position or size is given, so the 800 x 600 that the tables expect of this window is the
    // default.
    other.title = "Other";
    ASSERT_TRUE(services.create_window(other));
    // The rows that list and remove a data store, and the test of a store in use, repeat exactly
    // these sixteen bytes.
    services.fake.data_stores = {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}};
    // Has to come last: opening the windows is logged too, and rows that expect no platform call
    // check that the log is empty.
    services.fake.calls.clear();
}

// Rows are filled in by position and all five fields are strings, so two swapped values still
// compile and show up only as a failing row.
struct Case {
    std::string family;
    std::string command;
    std::string arguments;
    // The full answer. In the table of bad arguments it may be empty, and then only the start of
    // the message is compared.
    std::string answer;
    std::string platform_call;  // the last call the platform recorded; empty: none
};

// Built on the first call and kept for the whole run, so both tests read the same rows. A row
// without a label acts on the caller, which is window 1 or web view 2 in the platform's text,
// while the label "other" leads to window 3 or web view 4.
const std::vector<Case>& served_cases() {
    // Some expected calls are derived. "#ff000080" gives 255,0,0,128, as the last pair is the
    // alpha, 0x80. "#abc" doubles each digit to aa, bb, cc, so 170,187,204, and a missing alpha is
    // 255. In size constraints the minimum comes before the maximum and "-" is a bound that was
    // not given, which is also how null counts: minWidth 10 and maxHeight 500 make "10x- -x500".
    // "OverLay" shows that the title bar style ignores case.
    static const std::vector<Case> cases = {
        {"window", "available_monitors", "{}", "ok: [" + kMonitor + "]", ""},
        {"window", "current_monitor", "{}", "ok: " + kMonitor, ""},
        {"window", "primary_monitor", "{}", "ok: " + kMonitor, ""},
        {"window", "monitor_from_point", R"({"x":100,"y":5.5})", "ok: " + kMonitor, ""},
        {"window", "cursor_position", "{}", R"(ok: {"x":12.5,"y":40.25})", ""},
        {"window", "get_all_windows", "{}", R"(ok: ["main","other"])", ""},
        {"window", "inner_position", "{}", R"(ok: {"x":10,"y":20})", ""},
        {"window", "outer_position", "{}", R"(ok: {"x":10,"y":20})", ""},
        {"window", "inner_size", "{}", R"(ok: {"width":800,"height":600})", ""},
        {"window", "outer_size", R"({"label":"other"})", R"(ok: {"width":800,"height":600})", ""},
        {"window", "scale_factor", "{}", "ok: 1.0", ""},
        {"window", "title", "{}", R"(ok: "Main")", ""},
        {"window", "theme", "{}", R"(ok: "light")", ""},
        {"window", "is_fullscreen", "{}", "ok: false", ""},
        {"window", "is_minimized", "{}", "ok: false", ""},
        {"window", "is_maximized", "{}", "ok: false", ""},
        {"window", "is_focused", "{}", "ok: true", ""},
        {"window", "is_decorated", "{}", "ok: true", ""},
        {"window", "is_resizable", "{}", "ok: true", ""},
        {"window", "is_maximizable", "{}", "ok: true", ""},
        {"window", "is_minimizable", "{}", "ok: true", ""},
        {"window", "is_closable", "{}", "ok: true", ""},
        {"window", "is_visible", "{}", "ok: true", ""},
        {"window", "is_enabled", "{}", "ok: true", ""},
        {"window", "is_always_on_top", "{}", "ok: false", ""},
        {"window", "internal_toggle_maximize", "{}", "ok: null", "maximize"},
        {"window", "center", "{}", "ok: null", "window_action 1 center"},
        {"window", "close", R"({"label":"other"})", "ok: null", "destroy_window"},
        {"window", "destroy", "{}", "ok: null", "destroy_window"},
        {"window", "hide", "{}", "ok: null", "window_action 1 hide"},
        {"window", "show", "{}", "ok: null", "window_action 1 show"},
        {"window", "maximize", "{}", "ok: null", "window_action 1 maximize"},
        {"window", "unmaximize", "{}", "ok: null", "window_action 1 unmaximize"},
        {"window", "minimize", "{}", "ok: null", "window_action 1 minimize"},
        {"window", "unminimize", "{}", "ok: null", "window_action 1 unminimize"},
        {"window", "set_focus", R"({"label":"other"})", "ok: null", "window_action 3 focus"},
        {"window", "toggle_maximize", "{}", "ok: null", "window_action 1 toggle_maximize"},
        {"window", "start_dragging", "{}", "ok: null", "window_action 1 start_dragging"},
        {"window", "set_always_on_bottom", R"({"value":true})", "ok: null", "set_window_flag 1 always_on_bottom true"},
        {"window", "set_always_on_top", R"({"value":true})", "ok: null", "set_window_flag 1 always_on_top true"},
        {"window", "set_closable", R"({"value":false})", "ok: null", "set_window_flag 1 closable false"},
        {"window", "set_content_protected", R"({"value":true})", "ok: null", "set_window_flag 1 content_protected true"},
        {"window", "set_cursor_grab", R"({"value":true})", "ok: null", "set_window_flag 1 cursor_grab true"},
        {"window", "set_cursor_visible", R"({"value":false})", "ok: null", "set_window_flag 1 cursor_visible false"},
        {"window", "set_decorations", R"({"value":false})", "ok: null", "set_window_flag 1 decorations false"},
        {"window", "set_enabled", R"({"value":false})", "ok: null", "set_window_flag 1 enabled false"},
        {"window", "set_focusable", R"({"value":false})", "ok: null", "set_window_flag 1 focusable false"},
        {"window", "set_fullscreen", R"({"value":true})", "ok: null", "set_window_flag 1 fullscreen true"},
        {"window", "set_ignore_cursor_events", R"({"value":true})", "ok: null", "set_window_flag 1 ignore_cursor_events true"},
        {"window", "set_maximizable", R"({"value":false})", "ok: null", "set_window_flag 1 maximizable false"},
        {"window", "set_minimizable", R"({"value":false})", "ok: null", "set_window_flag 1 minimizable false"},
        {"window", "set_resizable", R"({"value":false,"label":"other"})", "ok: null", "set_window_flag 3 resizable false"},
        {"window", "set_shadow", R"({"value":false})", "ok: null", "set_window_flag 1 shadow false"},
        {"window", "set_simple_fullscreen", R"({"value":true})", "ok: null", "set_window_flag 1 simple_fullscreen true"},
        {"window", "set_skip_taskbar", R"({"value":true})", "ok: null", "set_window_flag 1 skip_taskbar true"},
        {"window", "set_visible_on_all_workspaces", R"({"value":true})", "ok: null", "set_window_flag 1 visible_on_all_workspaces true"},
        {"window", "set_title", R"({"value":"New title"})", "ok: null", "set_title 1 New title"},
        {"window", "set_badge_label", R"({"value":"3 new"})", "ok: null", "set_badge_label 1 3 new"},
        {"window", "set_badge_count", R"({"value":-7})", "ok: null", "set_badge_count 1 -7"},
        {"window", "set_theme", R"({"value":"dark"})", "ok: null", "set_theme 1 dark"},
        {"window", "set_title_bar_style", R"({"value":"OverLay"})", "ok: null", "set_title_bar 1 transparent full"},
        {"window", "set_size", R"({"value":{"Logical":{"width":300.5,"height":200}}})", "ok: null", "set_size 1 300.5x200"},
        {"window", "set_min_size", R"({"value":{"Physical":{"width":100,"height":50}}})", "ok: null", "set_size_constraints 1 100x50 -x-"},
        {"window", "set_max_size", R"({"value":{"Logical":{"width":1000,"height":900}}})", "ok: null", "set_size_constraints 1 -x- 1000x900"},
        {"window", "set_size_constraints", R"({"value":{"minWidth":10,"maxHeight":500,"minHeight":null}})", "ok: null", "set_size_constraints 1 10x- -x500"},
        {"window", "set_position", R"({"value":{"Physical":{"x":-5,"y":7}}})", "ok: null", "set_position 1 -5,7"},
        {"window", "set_cursor_position", R"({"value":{"Logical":{"x":1.5,"y":2}}})", "ok: null", "set_cursor_position 1 1.5,2"},
        {"window", "set_background_color", R"({"value":"#ff000080"})", "ok: null", "set_background_color 1 255,0,0,128"},
        {"window", "set_cursor_icon", R"({"value":"hand"})", "ok: null", "set_cursor_icon 1 2"},
        {"window", "set_effects", R"({"value":{"effects":["blur","mica"]}})", "ok: null", "set_effects 1 2"},
        {"window", "set_icon", R"({"value":{"rgba":[1,2,3,4],"width":1,"height":1}})", "ok: null", "set_icon 1 1x1"},
        {"window", "set_progress_bar", R"({"value":{"status":"normal","progress":40}})", "ok: null", "set_progress_bar 1 1 40"},
        {"window", "request_user_attention", R"({"value":"critical"})", "ok: null", "request_user_attention 1 0"},
        {"window", "start_resize_dragging", R"({"value":"southEast"})", "ok: null", "start_resize_dragging 1 5"},
        {"window", "create", R"({"options":{"label":"third","url":"third.html"}})", "ok: null", "create_webview third.html"},

        {"webview", "get_all_webviews", "{}", R"(ok: [{"window_label":"main","label":"main"},{"window_label":"other","label":"other"}])", ""},
        {"webview", "webview_position", "{}", R"(ok: {"x":0,"y":0})", ""},
        {"webview", "webview_size", R"({"label":"other"})", R"(ok: {"width":800,"height":600})", ""},
        {"webview", "clear_all_browsing_data", "{}", "ok: null", "clear_browsing_data 2"},
        {"webview", "print", "{}", "ok: null", "print_webview 2"},
        {"webview", "webview_close", "{}", "ok: null", "close_webview 2"},
        {"webview", "webview_hide", "{}", "ok: null", "set_webview_visible 2 false"},
        {"webview", "webview_show", R"({"label":"other"})", "ok: null", "set_webview_visible 4 true"},
        {"webview", "set_webview_focus", "{}", "ok: null", "set_webview_focus 2"},
        {"webview", "set_webview_auto_resize", R"({"value":false})", "ok: null", "set_webview_auto_resize 2 false"},
        {"webview", "set_webview_zoom", R"({"value":1.5})", "ok: null", "set_webview_zoom 2 1.5"},
        {"webview", "set_webview_size", R"({"value":{"Logical":{"width":200,"height":100}}})", "ok: null", "set_webview_size 2 200x100"},
        {"webview", "set_webview_position", R"({"value":{"Physical":{"x":3,"y":4}}})", "ok: null", "set_webview_position 2 3,4"},
        {"webview", "set_webview_background_color", R"({"value":"#abc"})", "ok: null", "set_webview_background_color 2 170,187,204,255"},
        {"webview", "reparent", R"({"window":"other"})", "ok: null", "reparent_webview 2 3"},
        {"webview", "create_webview_window", R"({"options":{"label":"third"}})", "ok: null", "create_webview index.html"},
        {"webview", "create_webview", R"({"window":"other","options":{"label":"side","url":"side.html"}})", "ok: null", "create_webview side.html"},

        {"app", "app_show", "{}", "ok: null", "set_application_visible true"},
        {"app", "app_hide", "{}", "ok: null", "set_application_visible false"},
        {"app", "set_app_theme", R"({"theme":"dark"})", "ok: null", "set_application_theme dark"},
        {"app", "set_dock_visibility", R"({"visible":false})", "ok: null", "set_dock_visibility false"},
        {"app", "fetch_data_store_identifiers", "{}", "ok: [[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2]]", ""},
        {"app", "remove_data_store", R"({"uuid":[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2]})", "ok: null", "remove_data_store 1"},
    };
    return cases;
}

// A command may make several platform calls; only the last one is compared. The answer has to
// match completely.
TEST(WindowCommands, EveryServedCommandAnswersAndAsksThePlatform) {
    Families families;
    for (const Case& c : served_cases()) {
        SCOPED_TRACE(c.family + "|" + c.command + " " + c.arguments);
        // New for each row because some commands destroy a window or close a web view, which would
        // change the answers of the rows after them.
        FakeServices services;
        open_windows(services);
        EXPECT_EQ(services.call(families.named(c.family), c.command, c.arguments), c.answer);
        const auto& calls = services.fake.calls;
        if (c.platform_call.empty()) {
            // The message is built only when the check fails, and then the log has an entry, so
            // front() is not called on an empty list.
            EXPECT_TRUE(calls.empty()) << calls.front();
        } else {
            // back() on an empty list is undefined, so this has to be fatal. It ends the whole
            // test, and the rows after it do not run.
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(), c.platform_call);
        }
    }
}

// The numbers below count the table, not the families. A row for a newly served command has to
// raise the number of its family.
TEST(WindowCommands, TheTableCoversEveryServedCommandAndNothingElseIsServed) {
    std::map<std::string, std::set<std::string>> served;
    // A set, so several rows for one command would count once.
    for (const Case& c : served_cases()) served[c.family].insert(c.command);
    EXPECT_EQ(served["window"].size(), 75u);
    EXPECT_EQ(served["webview"].size(), 17u);
    EXPECT_EQ(served["app"].size(), 6u);  // besides the five identity commands

    Families families;
    FakeServices services;
    open_windows(services);
    // "(not served)" differs from an error answer: the family did not take the command at all.
    // std::pair turns the literals into plain pointers, which gives the entries one common type
    // although their lengths differ.
    for (const auto& [family, command] :
         {std::pair{"window", "set_overlay_icon"}, std::pair{"webview", "internal_toggle_devtools"},
          std::pair{"app", "register_listener"}, std::pair{"app", "remove_listener"}})
        EXPECT_EQ(services.call(families.named(family), command, "{}"), "(not served)") << command;
}

// A refused call must leave no trace, so besides the message each row checks the platform's log
// and the number of open windows.
TEST(WindowCommands, BadArgumentsFailWithTheirKeyAndChangeNothing) {
    // The rows also fix the order of the checks. set_title for the label "nobody" without a value
    // complains about the value, so arguments are decoded before the window is looked up; title
    // for the same label has nothing else to decode and answers "window not found". Limits are
    // tried just outside: 2147483648 is one more than the largest i32, and a progress of 101 is
    // refused. "Dark" fails because theme names are case-sensitive, unlike title bar styles.
    const std::vector<Case> cases = {
        {"window", "set_title", "{}", "error: invalid args `value` for command `set_title`: command set_title missing required key value", ""},
        {"window", "set_title", R"({"value":5})", "error: invalid args `value` for command `set_title`: invalid type: integer `5`, expected a string", ""},
        {"window", "title", R"({"label":3})", "error: invalid args `label` for command `title`: invalid type: integer `3`, expected a string", ""},
        {"window", "title", R"({"label":"nobody"})", "error: window not found", ""},
        {"window", "set_title", R"({"label":"nobody"})", "error: invalid args `value` for command `set_title`: command set_title missing required key value", ""},
        {"window", "monitor_from_point", R"({"x":1})", "error: invalid args `y` for command `monitor_from_point`: command monitor_from_point missing required key y", ""},
        {"window", "set_size", R"({"value":{"Physical":{"width":-1,"height":2}}})", "error: invalid args `value` for command `set_size`: invalid value: integer `-1`, expected u32", ""},
        {"window", "set_size", R"({"value":{"Pixels":{"width":1,"height":2}}})", "error: invalid args `value` for command `set_size`: unknown variant `Pixels`, expected `Physical` or `Logical`", ""},
        {"window", "set_size", R"({"value":{"Logical":{"width":1}}})", "error: invalid args `value` for command `set_size`: missing field `height`", ""},
        {"window", "set_size", R"({"value":{"Logical":{"width":-1,"height":1}}})", "error: invalid args `value` for command `set_size`: invalid value: floating point `-1`, expected a length of 0 or more", ""},
        {"window", "set_position", R"({"value":{"Physical":{"x":2147483648,"y":0}}})", "error: invalid args `value` for command `set_position`: invalid value: integer `2147483648`, expected i32", ""},
        {"window", "set_theme", R"({"value":"Dark"})", "error: invalid args `value` for command `set_theme`: unknown variant `Dark`, expected `light` or `dark`", ""},
        {"window", "set_title_bar_style", R"({"value":"hidden"})", "error: invalid args `value` for command `set_title_bar_style`: unknown variant `hidden`, expected one of `visible`, `transparent`, `overlay`", ""},
        {"window", "set_cursor_icon", R"({"value":"pointer"})", "", ""},
        {"window", "start_resize_dragging", R"({"value":"up"})", "", ""},
        {"window", "set_progress_bar", R"({"value":{"progress":101}})", "", ""},
        {"window", "set_background_color", R"({"value":"#abcde"})", "error: invalid args `value` for command `set_background_color`: Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff", ""},
        {"window", "set_effects", R"({"value":{"effects":["glass"]}})", "", ""},
        {"window", "set_always_on_top", R"({"value":"yes"})", "error: invalid args `value` for command `set_always_on_top`: invalid type: string \"yes\", expected a boolean", ""},
        // The pixels must match the size: the platform refuses before anything changes.
        {"window", "set_icon", R"({"value":{"rgba":[1,2,3],"width":1,"height":1}})", "error: invalid icon: expected 4 bytes of RGBA, found 3", ""},
        {"window", "set_icon", R"({"value":{"rgba":[256],"width":1,"height":1}})", "error: invalid args `value` for command `set_icon`: invalid value: integer `256`, expected u8", ""},
        {"window", "create", R"({"options":{"label":"main"}})", "error: a window with the label `main` already exists", ""},
        {"window", "create", R"({"options":{"bogus":1}})", "error: invalid args `options` for command `create`: unknown field `bogus`", ""},
        {"window", "create", "{}", "error: invalid args `options` for command `create`: command create missing required key options", ""},
        {"webview", "webview_size", R"({"label":"nobody"})", "error: webview not found", ""},
        {"webview", "reparent", "{}", "error: invalid args `window` for command `reparent`: command reparent missing required key window", ""},
        {"webview", "reparent", R"({"window":"nobody"})", "error: window not found", ""},
        {"webview", "set_webview_zoom", R"({"value":0})", "error: invalid args `value` for command `set_webview_zoom`: invalid value: floating point `0`, expected a zoom factor from 0.1 to 10", ""},
        {"webview", "create_webview", R"({"window":"nobody","options":{"label":"x"}})", "error: window not found", ""},
        {"webview", "create_webview", R"({"options":{"label":"other"}})", "error: a webview with the label `other` already exists", ""},
        {"app", "set_app_theme", R"({"theme":"blue"})", "error: invalid args `theme` for command `set_app_theme`: unknown variant `blue`, expected `light` or `dark`", ""},
        {"app", "set_dock_visibility", "{}", "error: invalid args `visible` for command `set_dock_visibility`: command set_dock_visibility missing required key visible", ""},
        {"app", "remove_data_store", R"({"uuid":[1,2]})", "error: invalid args `uuid` for command `remove_data_store`: invalid length 2, expected an array of length 16", ""},
    };
    Families families;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family + "|" + c.command + " " + c.arguments);
        FakeServices services;
        // The two windows are needed even for failing calls: some rows fail only because the label
        // "main" or "other" is already taken.
        open_windows(services);
        const std::string answer = services.call(families.named(c.family), c.command, c.arguments);
        // The search below starts at position 0 and goes backwards, so it can match only at the
        // very start, and a result of 0 means that the answer begins with the expected frame.
        if (c.answer.empty()) {
            // Only the frame is fixed; the detail is the decoder's.
            EXPECT_EQ(answer.rfind("error: invalid args `value` for command `" + c.command + "`: ", 0), 0u) << answer;
        } else {
            EXPECT_EQ(answer, c.answer);
        }
        // Attempts to create something may be in the log, but no call that changes an existing
        // window or web view.
        for (const auto& call : services.fake.calls)
            EXPECT_TRUE(call.starts_with("create_window") || call.starts_with("create_webview")) << call;
        // Catches a creation that answered with an error and yet left its window open, which the
        // loop above would let through.
        EXPECT_EQ(services.fake.open_window_count(), 2u);
    }
}

// The platform is asked in logical pixels, and positions and sizes are answered in physical ones.
TEST(WindowCommands, PhysicalPixelsAreTurnedIntoLogicalOnesByTheScaleFactor) {
    Families families;
    FakeServices services;
    open_windows(services);
    // Set after the windows are open, so it affects only the calls below.
    services.fake.scale = 2;
    EXPECT_EQ(services.call(families.window, "set_size", R"({"value":{"Physical":{"width":300,"height":201}}})"), "ok: null");
    // 300 / 2 = 150 and 201 / 2 = 100.5. The half has to survive, or the way back could not give
    // 201.
    EXPECT_EQ(services.fake.calls.back(), "set_size 1 150x100.5");
    // The way back: 150 * 2 = 300 and 100.5 * 2 = 201.
    EXPECT_EQ(services.call(families.window, "inner_size", "{}"), R"(ok: {"width":300,"height":201})");
    EXPECT_EQ(services.call(families.window, "set_position", R"({"value":{"Logical":{"x":3,"y":4}}})"), "ok: null");
    // The logical 3,4 was taken as it is, and the answer multiplies it by 2.
    EXPECT_EQ(services.call(families.window, "outer_position", "{}"), R"(ok: {"x":6,"y":8})");
}

// The steps build on each other: each call changes one level, and the theme then read shows which
// level decides.
TEST(WindowCommands, ThemeFollowsTheWindowThenTheApplicationThenTheSystem) {
    Families families;
    FakeServices services;
    open_windows(services);
    EXPECT_EQ(services.call(families.app, "set_app_theme", R"({"theme":"dark"})"), "ok: null");
    // The window has no theme of its own yet, so the application's applies.
    EXPECT_EQ(services.call(families.window, "theme", "{}"), R"(ok: "dark")");
    EXPECT_EQ(services.call(families.window, "set_theme", R"({"value":"light"})"), "ok: null");
    // The window's own theme wins although the application is still dark.
    EXPECT_EQ(services.call(families.window, "theme", "{}"), R"(ok: "light")");
    // null takes the window's own theme away, so the application's would apply again.
    EXPECT_EQ(services.call(families.window, "set_theme", R"({"value":null})"), "ok: null");
    // Leaving the key out is allowed here and clears the application's theme, whereas set_title
    // reports a missing value as an error.
    EXPECT_EQ(services.call(families.app, "set_app_theme", "{}"), "ok: null");
    // Both levels are cleared, so this "light" is the system's. Had the application's theme
    // stayed, the answer would be "dark".
    EXPECT_EQ(services.call(families.window, "theme", "{}"), R"(ok: "light")");
}

TEST(WindowCommands, ANewWebViewSitsWhereItsDefinitionSaysAndAnswersForItself) {
    Families families;
    FakeServices services;
    open_windows(services);
    // No window is named, so the web view goes into the caller's window, "main".
    EXPECT_EQ(services.call(families.webview, "create_webview",
                            R"({"options":{"label":"side","x":10,"y":20,"width":300,"height":200}})"),
              "ok: null");
    // Asked from outside, by label. The position is the one in the definition.
    EXPECT_EQ(services.call(families.webview, "webview_position", R"({"label":"side"})"), R"(ok: {"x":10,"y":20})");
    // The last argument is the label of the calling web view. With no label in the arguments the
    // command means the caller, so the answer is the size of "side" and not the 800 x 600 of the
    // main web view.
    EXPECT_EQ(services.call(families.webview, "webview_size", "{}", "side"), R"(ok: {"width":300,"height":200})");
    // A window command from "side" goes to the window that holds it, not to a window of that name.
    EXPECT_EQ(services.call(families.window, "title", "{}", "side"), R"(ok: "Main")");
    // Closed: gone for every later call.
    EXPECT_EQ(services.call(families.webview, "webview_close", "{}", "side"), "ok: null");
    // Asked by the default caller again, since "side" has just closed itself.
    EXPECT_EQ(services.call(families.webview, "webview_size", R"({"label":"side"})"), "error: webview not found");
}

// In the table of served commands the same removal succeeds, because there no web view uses the
// store.
TEST(WindowCommands, ADataStoreInUseIsKept) {
    Families families;
    FakeServices services;
    open_windows(services);
    // The new window's web view is what puts the store in use; its identifier equals the one that
    // open_windows registered.
    EXPECT_EQ(services.call(families.webview, "create_webview_window",
                            R"({"options":{"label":"stored","dataStoreIdentifier":[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2]}})"),
              "ok: null");
    EXPECT_EQ(services.call(families.app, "remove_data_store", R"({"uuid":[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2]})"),
              "error: the data store is in use");
    // The refusal must come before the store is taken out of the platform's list.
    EXPECT_EQ(services.fake.data_stores.size(), 1u);
}

}  // namespace
