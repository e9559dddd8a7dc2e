/*
 * Checks how a window definition becomes the attributes handed to the platform layer. Window
 * attributes are returned as a new value, while web view attributes are written into an object the
 * caller supplies, so the tests also check what such a fill overwrites and what it keeps.
 * Definitions are either built directly, to vary one setting, or decoded from JSON, to carry many
 * settings through at once.
 */
#include "shell/window/window_attributes.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "shell/window/window_definition_json.hpp"

namespace shell::window {
namespace {

using json = nlohmann::ordered_json;

// The two flags are independent: visible turns on only the full-size content view, transparent
// only the transparency, and overlay both. Neither flag can be worked out from the other.
TEST(WindowAttributes, TitleBarStyleSetsTransparencyAndFullSizeContent) {
    struct Case {
        TitleBarStyle style;
        bool transparent;
        bool full_size_content_view;
    };
    const std::vector<Case> cases = {
        {TitleBarStyle::visible, false, true},
        {TitleBarStyle::transparent, true, false},
        {TitleBarStyle::overlay, true, true},
    };
    for (const auto& c : cases) {
        WindowDefinition definition;
        definition.title_bar_style = c.style;
        const auto attributes = window_attributes_from(definition);
        EXPECT_EQ(attributes.title_bar_transparent, c.transparent) << static_cast<int>(c.style);
        EXPECT_EQ(attributes.full_size_content_view, c.full_size_content_view)
            << static_cast<int>(c.style);
    }
}

// A lone coordinate is dropped, so x = 10 without y leaves both empty. The row with 0 and -5 shows
// that presence decides, not the value: zero and negative coordinates are real positions.
TEST(WindowAttributes, PositionOnlyWhenBothCoordinatesAreGiven) {
    struct Case {
        std::optional<double> x, y;
        bool positioned;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, false},
        {10.0, std::nullopt, false},
        {std::nullopt, 20.0, false},
        {10.0, 20.0, true},
        {0.0, -5.0, true},
    };
    for (const auto& c : cases) {
        WindowDefinition definition;
        definition.x = c.x;
        definition.y = c.y;
        const auto attributes = window_attributes_from(definition);
        EXPECT_EQ(attributes.x, c.positioned ? c.x : std::nullopt);
        EXPECT_EQ(attributes.y, c.positioned ? c.y : std::nullopt);
    }
}

// The switches in this JSON are set against their defaults, so a setting that is not copied shows
// up as its default and fails the test.
TEST(WindowAttributes, CarriesTheDefinitionsWindowSettings) {
    auto definition = window_definition_from_json(json::parse(R"({
        "title": "Example", "width": 1280, "height": 800, "minWidth": 900, "minHeight": 600,
        "maxWidth": 2000, "center": true, "resizable": false, "maximizable": false,
        "minimizable": false, "closable": false, "fullscreen": true, "maximized": true,
        "focus": false, "focusable": false, "visible": false, "decorations": false,
        "transparent": true, "alwaysOnTop": true, "alwaysOnBottom": true,
        "visibleOnAllWorkspaces": true, "contentProtected": true, "skipTaskbar": true,
        "shadow": false, "theme": "Dark", "hiddenTitle": true, "backgroundColor": "#102030"
    })"));
    // The result is dereferenced below, so a failed decode has to end the test here.
    ASSERT_TRUE(definition) << definition.error().message;
    const auto a = window_attributes_from(*definition);
    EXPECT_EQ(a.title, "Example");
    EXPECT_EQ(a.width, 1280);
    EXPECT_EQ(a.height, 800);
    EXPECT_EQ(a.min_width, 900);
    EXPECT_EQ(a.min_height, 600);
    EXPECT_EQ(a.max_width, 2000);
    // Size limits are not paired the way x and y are: maxWidth passes through although maxHeight
    // was not given.
    EXPECT_EQ(a.max_height, std::nullopt);
    EXPECT_TRUE(a.center);
    EXPECT_FALSE(a.resizable || a.maximizable || a.minimizable || a.closable || a.focus ||
                 a.focusable || a.visible || a.decorations || a.shadow);
    EXPECT_TRUE(a.fullscreen && a.maximized && a.transparent && a.always_on_top &&
                a.always_on_bottom && a.visible_on_all_workspaces && a.content_protected &&
                a.skip_taskbar && a.hidden_title);
    EXPECT_EQ(a.theme, platform::Theme::dark);
    // Six hex digits carry no alpha, which becomes 255.
    EXPECT_EQ(a.background_color, (platform::Rgba{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(a.parent, std::nullopt);

    const auto defaults = window_attributes_from(WindowDefinition{});
    EXPECT_EQ(defaults.title, kDefaultWindowTitle);
    EXPECT_EQ(defaults.width, 800);
    EXPECT_EQ(defaults.height, 600);
    EXPECT_EQ(defaults.theme, std::nullopt);
    EXPECT_TRUE(defaults.resizable && defaults.focus && defaults.visible && defaults.decorations);
    // The last two are optionals, so this tests that they are absent, not that they are zero.
    EXPECT_FALSE(defaults.center || defaults.min_width || defaults.background_color);
}

// The object starts with leftover values. Settings that the definition leaves unset must clear
// them, so the same object can be filled more than once.
TEST(WebViewAttributes, CarriesTheDefinitionsWebViewSettings) {
    platform::WebViewAttributes defaults;
    defaults.url = "https://kept.example/";
    defaults.devtools = true;  // a stale value must not survive
    defaults.proxy_url = "http://stale.example/";
    fill_webview_attributes(WindowDefinition{}, defaults);
    // The fill does not touch the address, even though the definition has a url of its own; the
    // caller's value stays.
    EXPECT_EQ(defaults.url, "https://kept.example/");
    EXPECT_FALSE(defaults.devtools);  // null: no inspector
    EXPECT_EQ(defaults.user_agent, std::nullopt);
    EXPECT_EQ(defaults.proxy_url, std::nullopt);
    EXPECT_EQ(defaults.data_directory, std::nullopt);
    EXPECT_TRUE(defaults.drag_drop_enabled && defaults.focus);
    EXPECT_FALSE(defaults.incognito || defaults.javascript_disabled ||
                 defaults.zoom_hotkeys_enabled);

    auto definition = window_definition_from_json(json::parse(R"({
        "userAgent": "Agent/2", "dragDropEnabled": false, "incognito": true,
        "javascriptDisabled": true, "devtools": true, "zoomHotkeysEnabled": true,
        "backgroundColor": [1, 2, 3, 4], "dataDirectory": "/tmp/web data",
        "proxyUrl": "HTTP://Proxy.Example:8080", "focus": false
    })"));
    ASSERT_TRUE(definition) << definition.error().message;
    platform::WebViewAttributes a;
    fill_webview_attributes(*definition, a);
    EXPECT_EQ(a.user_agent, "Agent/2");
    EXPECT_FALSE(a.drag_drop_enabled || a.focus);
    EXPECT_TRUE(a.incognito && a.javascript_disabled && a.devtools && a.zoom_hotkeys_enabled);
    // A list of four supplies its own alpha, here 4, instead of the default 255.
    EXPECT_EQ(a.background_color, (platform::Rgba{1, 2, 3, 4}));
    EXPECT_EQ(a.data_directory, "/tmp/web data");
    // The proxy address went through URL parsing, which lower-cases the scheme and host and adds
    // the root path.
    EXPECT_EQ(a.proxy_url, "http://proxy.example:8080/");

    // The object still has devtools on from the previous fill. An explicit false turns it off,
    // just as an unset value did above.
    definition->devtools = false;
    fill_webview_attributes(*definition, a);
    EXPECT_FALSE(a.devtools);
}

}  // namespace
}  // namespace shell::window
