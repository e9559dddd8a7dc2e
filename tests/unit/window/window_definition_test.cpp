/*
 * Checks the decoding of window definitions from JSON, along with the label, address and colour
 * rules that decoding applies. JSON arrives either as text or as an already parsed value, and many
 * checks run through both, because only text can still show the same key twice. One shared table
 * lists each field with its spellings, a value and its effect, and drives the tests of single
 * fields, of all fields together and of duplicates. The remaining tests take the fields with
 * several forms one at a time and compare the error messages. Those messages name the offending
 * key by its full path, so a change in wording or in the order of checks shows up here.
 */
#include "shell/window/window_definition.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/window/window_definition_json.hpp"

namespace shell::window {
namespace {

using json = nlohmann::ordered_json;

// Parses an address that an expected value needs. A bad literal is recorded as a test failure and
// replaced by an empty Url, so the caller can go on. It uses EXPECT because the ASSERT macros
// return without a value and so cannot be used in a function that returns one.
Url url(std::string_view text) {
    auto parsed = Url::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(Url{});
}

// Folds both outcomes into one string, so a rejection test needs a single comparison and an
// unexpected success fails it with a readable text.
std::string error_of(const Result<WindowDefinition>& result) {
    return result ? std::string("(decoded)") : result.error().message;
}

// One row per field: its keys, a JSON value other than the default, and what that value sets.
struct FieldCase {
    // The main spelling, which is also the one that duplicate messages use when the input held
    // only aliases.
    std::string key;
    // Further spellings the decoder accepts for the same field; empty when the main key is the
    // only one listed.
    std::vector<std::string> aliases;
    std::string value;  // JSON text
    // Makes the same change on a definition that the JSON value should make. It works on a
    // reference, so the changes of many rows can be piled onto one definition.
    std::function<void(WindowDefinition&)> expect;
};

// Built on the first call and then shared by the three tests that walk the fields. A new row needs
// a value that differs from the default, must not disturb the other rows when all are applied
// together, and raises the count checked in the combined test.
const std::vector<FieldCase>& field_cases() {
    static const std::vector<FieldCase> cases = {
        {"label", {}, R"("win-2")", [](auto& d) { d.label = "win-2"; }},
        {"create", {}, "false", [](auto& d) { d.create = false; }},
        {"url",
         {},
         R"("https://example.com/app")",
         [](auto& d) { d.url = ExternalUrl{url("https://example.com/app")}; }},
        {"userAgent", {"user-agent"}, R"("Agent/1")", [](auto& d) { d.user_agent = "Agent/1"; }},
        {"dragDropEnabled",
         {"drag-drop-enabled"},
         "false",
         [](auto& d) { d.drag_drop_enabled = false; }},
        {"center", {}, "true", [](auto& d) { d.center = true; }},
        {"x", {}, "10.5", [](auto& d) { d.x = 10.5; }},
        {"y", {}, "-20", [](auto& d) { d.y = -20.0; }},
        {"width", {}, "1024", [](auto& d) { d.width = 1024; }},
        {"height", {}, "768.25", [](auto& d) { d.height = 768.25; }},
        {"minWidth", {"min-width"}, "1", [](auto& d) { d.min_width = 1.0; }},
        {"minHeight", {"min-height"}, "2", [](auto& d) { d.min_height = 2.0; }},
        {"maxWidth", {"max-width"}, "3000", [](auto& d) { d.max_width = 3000.0; }},
        {"maxHeight", {"max-height"}, "4000", [](auto& d) { d.max_height = 4000.0; }},
        {"preventOverflow",
         {"prevent-overflow"},
         R"({"width": 10, "height": 20})",
         [](auto& d) {
             // The object form of the setting; its other form is a plain boolean. The order is
             // width, then height.
             d.prevent_overflow = PreventOverflowMargin{10, 20};
         }},
        {"resizable", {}, "false", [](auto& d) { d.resizable = false; }},
        {"maximizable", {}, "false", [](auto& d) { d.maximizable = false; }},
        {"minimizable", {}, "false", [](auto& d) { d.minimizable = false; }},
        {"closable", {}, "false", [](auto& d) { d.closable = false; }},
        {"title", {}, R"("Hello")", [](auto& d) { d.title = "Hello"; }},
        {"fullscreen", {}, "true", [](auto& d) { d.fullscreen = true; }},
        {"focus", {}, "false", [](auto& d) { d.focus = false; }},
        {"focusable", {}, "false", [](auto& d) { d.focusable = false; }},
        {"transparent", {}, "true", [](auto& d) { d.transparent = true; }},
        {"maximized", {}, "true", [](auto& d) { d.maximized = true; }},
        {"visible", {}, "false", [](auto& d) { d.visible = false; }},
        {"decorations", {}, "false", [](auto& d) { d.decorations = false; }},
        {"alwaysOnBottom",
         {"always-on-bottom"},
         "true",
         [](auto& d) { d.always_on_bottom = true; }},
        {"alwaysOnTop", {"always-on-top"}, "true", [](auto& d) { d.always_on_top = true; }},
        {"visibleOnAllWorkspaces",
         {"visible-on-all-workspaces"},
         "true",
         [](auto& d) { d.visible_on_all_workspaces = true; }},
        {"contentProtected",
         {"content-protected"},
         "true",
         [](auto& d) { d.content_protected = true; }},
        {"skipTaskbar", {"skip-taskbar"}, "true", [](auto& d) { d.skip_taskbar = true; }},
        {"windowClassname", {}, R"("cls")", [](auto& d) { d.window_classname = "cls"; }},
        {"theme", {}, R"("dark")", [](auto& d) { d.theme = Theme::dark; }},
        {"titleBarStyle",
         {"title-bar-style"},
         R"("overlay")",
         [](auto& d) { d.title_bar_style = TitleBarStyle::overlay; }},
        {"trafficLightPosition",
         {"traffic-light-position"},
         R"({"x": 5, "y": 6.5})",
         [](auto& d) {
             // The whole number 5 and the fraction 6.5 are both accepted for a coordinate.
             d.traffic_light_position = LogicalPosition{5, 6.5};
         }},
        {"hiddenTitle", {"hidden-title"}, "true", [](auto& d) { d.hidden_title = true; }},
        {"acceptFirstMouse",
         {"accept-first-mouse"},
         "true",
         [](auto& d) { d.accept_first_mouse = true; }},
        {"tabbingIdentifier",
         {"tabbing-identifier"},
         R"("tabs")",
         [](auto& d) { d.tabbing_identifier = "tabs"; }},
        {"additionalBrowserArgs",
         {"additional-browser-args"},
         R"("--flag")",
         [](auto& d) { d.additional_browser_args = "--flag"; }},
        {"shadow", {}, "false", [](auto& d) { d.shadow = false; }},
        {"windowEffects",
         {"window-effects"},
         R"({"effects": ["mica", "hudWindow"], "state": "active", "radius": 4,
             "color": "#010203"})",
         [](auto& d) {
             // The order is effects, state, radius, colour. The colour text has six digits, so its
             // alpha comes out as 255.
             d.window_effects = WindowEffects{
                 {Effect::mica, Effect::hud_window}, EffectState::active, 4.0, Color{1, 2, 3, 255}};
         }},
        {"incognito", {}, "true", [](auto& d) { d.incognito = true; }},
        {"parent", {}, R"("owner")", [](auto& d) { d.parent = "owner"; }},
        {"proxyUrl",
         {"proxy-url"},
         R"("http://proxy.test:8080")",
         [](auto& d) { d.proxy_url = url("http://proxy.test:8080"); }},
        {"zoomHotkeysEnabled",
         {"zoom-hotkeys-enabled"},
         "true",
         [](auto& d) { d.zoom_hotkeys_enabled = true; }},
        {"browserExtensionsEnabled",
         {"browser-extensions-enabled"},
         "true",
         [](auto& d) { d.browser_extensions_enabled = true; }},
        {"useHttpsScheme",
         {"use-https-scheme"},
         "true",
         [](auto& d) { d.use_https_scheme = true; }},
        {"devtools", {}, "true", [](auto& d) { d.devtools = true; }},
        {"backgroundColor",
         {"background-color"},
         "[1, 2, 3]",
         [](auto& d) {
             // A list of three leaves out the alpha, which becomes 255.
             d.background_color = Color{1, 2, 3, 255};
         }},
        {"backgroundThrottling",
         {"background-throttling"},
         R"("suspend")",
         [](auto& d) { d.background_throttling = BackgroundThrottling::suspend; }},
        {"javascriptDisabled",
         {"javascript-disabled"},
         "true",
         [](auto& d) { d.javascript_disabled = true; }},
        {"allowLinkPreview",
         {"allow-link-preview"},
         "false",
         [](auto& d) { d.allow_link_preview = false; }},
        {"disableInputAccessoryView",
         {"disable-input-accessory-view", "disable_input_accessory_view"},
         "true",
         [](auto& d) { d.disable_input_accessory_view = true; }},
        {"dataDirectory",
         {"data-directory"},
         R"("/var/lib/app data")",
         [](auto& d) { d.data_directory = std::filesystem::path("/var/lib/app data"); }},
        {"dataStoreIdentifier",
         {"data-store-identifier"},
         "[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255]",
         [](auto& d) {
             // Sixteen bytes that run from 0 to 255, so both ends of the byte range are covered.
             d.data_store_identifier =
                 DataStoreIdentifier{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
         }},
        {"scrollBarStyle",
         {"scroll-bar-style"},
         R"("fluentOverlay")",
         [](auto& d) { d.scroll_bar_style = ScrollBarStyle::fluent_overlay; }},
    };
    return cases;
}

// Puts the object together as text because a JSON object value cannot hold one key twice, and the
// duplicate tests need exactly that. Keys are quoted here, while values are pasted in as ready
// JSON text. {"x", "1"} and {"y", "2"} give {"x": 1, "y": 2}, and no members give {}.
std::string object_text(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string text = "{";
    for (const auto& [key, value] : members) {
        // Anything beyond the opening brace means a member has been written, so a separator is
        // due.
        if (text.size() > 1) text += ", ";
        // dump() adds the quotes and escapes whatever the key needs.
        text += json(key).dump() + ": " + value;
    }
    return text + "}";
}

// The defaults have two sources that must agree: a freshly constructed definition and the decoding
// of an empty object. The first part fixes the values themselves, and the second compares both
// decoders with them.
TEST(WindowDefinition, DefaultsOfAnEmptyDefinition) {
    const WindowDefinition defaults;
    EXPECT_EQ(defaults.label, "main");
    EXPECT_TRUE(defaults.create);
    EXPECT_EQ(defaults.url, WebviewUrl(AppPath{"index.html"}));
    EXPECT_EQ(defaults.width, 800);
    EXPECT_EQ(defaults.height, 600);
    EXPECT_EQ(defaults.title, kDefaultWindowTitle);
    // The comparison above would also hold if the constant were empty, so this is checked on its
    // own.
    EXPECT_FALSE(defaults.title.empty());
    EXPECT_TRUE(defaults.drag_drop_enabled && defaults.resizable && defaults.maximizable &&
                defaults.minimizable && defaults.closable && defaults.focus && defaults.focusable &&
                defaults.visible && defaults.decorations && defaults.shadow &&
                defaults.allow_link_preview);
    EXPECT_FALSE(defaults.center || defaults.fullscreen || defaults.transparent ||
                 defaults.maximized || defaults.always_on_top || defaults.always_on_bottom ||
                 defaults.incognito || defaults.zoom_hotkeys_enabled ||
                 defaults.javascript_disabled || defaults.use_https_scheme);
    // These are optionals, so the test is for absence. A devtools that was present but false would
    // pass as well, which is why the comparison of whole definitions below matters.
    EXPECT_FALSE(defaults.x || defaults.y || defaults.min_width || defaults.max_height ||
                 defaults.theme || defaults.devtools || defaults.background_color ||
                 defaults.prevent_overflow || defaults.window_effects || defaults.proxy_url ||
                 defaults.data_store_identifier);
    EXPECT_EQ(defaults.title_bar_style, TitleBarStyle::visible);
    EXPECT_EQ(defaults.scroll_bar_style, ScrollBarStyle::default_);

    auto decoded = window_definition_from_json_text("{}");
    ASSERT_TRUE(decoded) << error_of(decoded);
    EXPECT_EQ(*decoded, defaults);
    // An empty object, not a null value: null is refused as a definition.
    auto from_value = window_definition_from_json(json::object());
    ASSERT_TRUE(from_value);
    EXPECT_EQ(*from_value, defaults);
}

// Each spelling is decoded alone, through both entry points, and the whole definition is compared.
// A key that sets the wrong field, or an extra one, therefore fails just like a key that is
// ignored.
TEST(WindowDefinition, EveryKeyAndAliasSetsItsFieldAndNothingElse) {
    for (const auto& field : field_cases()) {
        WindowDefinition expected;
        field.expect(expected);
        // If a row's value equalled the default, the row would pass even when the decoder ignored
        // the key.
        ASSERT_NE(expected, WindowDefinition{}) << field.key << " must differ from the default";
        std::vector<std::string> names = field.aliases;
        // The main key joins its aliases at the front, so one loop covers them all. For
        // disableInputAccessoryView that makes three names.
        names.insert(names.begin(), field.key);
        for (const auto& name : names) {
            const std::string text = object_text({{name, field.value}});
            auto from_text = window_definition_from_json_text(text);
            ASSERT_TRUE(from_text) << text << ": " << error_of(from_text);
            EXPECT_TRUE(*from_text == expected) << text;
            auto from_value = window_definition_from_json(json::parse(text));
            ASSERT_TRUE(from_value) << text << ": " << error_of(from_value);
            EXPECT_TRUE(*from_value == expected) << text;
        }
    }
}

// Applies every row to one definition and decodes all the keys from one object. This catches
// fields that disturb each other, which decoding them one at a time cannot show.
TEST(WindowDefinition, AllFieldsTogetherInOneDefinition) {
    WindowDefinition expected;
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& field : field_cases()) {
        field.expect(expected);
        members.emplace_back(field.key, field.value);
    }
    EXPECT_EQ(members.size(), 57u);  // the table covers every field
    auto decoded = window_definition_from_json_text(object_text(members));
    ASSERT_TRUE(decoded) << error_of(decoded);
    EXPECT_TRUE(*decoded == expected);
}

// A key and its aliases count as one field, so any two of them together are a duplicate. The
// message names the main key whichever spellings were used, and that holds for a repeated main key
// too.
TEST(WindowDefinition, AFieldGivenTwiceIsRejectedNamingItsKey) {
    for (const auto& field : field_cases()) {
        const std::string message = "duplicate field `" + field.key + "`";
        // The same key twice only survives as text: a parsed object keeps one of them.
        const std::string twice = object_text({{field.key, field.value}, {field.key, field.value}});
        EXPECT_EQ(error_of(window_definition_from_json_text(twice)), message) << twice;
        std::vector<std::string> names = field.aliases;
        names.insert(names.begin(), field.key);
        // Visits each unordered pair of spellings once: three names give the pairs 0-1, 0-2 and
        // 1-2. A field without aliases has no pairs and is covered by the check above.
        for (std::size_t a = 0; a < names.size(); ++a) {
            for (std::size_t b = a + 1; b < names.size(); ++b) {
                // The later spelling is written first. In a pair with the main key the alias is
                // thus the one met first, and the message must still name the main key.
                const std::string pair =
                    object_text({{names[b], field.value}, {names[a], field.value}});
                EXPECT_EQ(error_of(window_definition_from_json_text(pair)), message) << pair;
                // Two different spellings are separate members of a parsed object, so this entry
                // point can see the clash as well.
                EXPECT_EQ(error_of(window_definition_from_json(json::parse(pair))), message)
                    << pair;
            }
        }
    }
}

// A complete JSON text and the exact message it must be refused with. The window effects test uses
// it too.
struct RejectionCase {
    std::string text;
    std::string message;
};

// Type errors quote the key as the input spelled it, as in `min-width`, unlike duplicate errors.
// Nested members are named by a dotted path. Keys are matched exactly, so `Label` and `min_width`
// are unknown, and a repeated unknown key is reported as unknown rather than as duplicate.
TEST(WindowDefinition, RejectsWithAMessageNamingTheKey) {
    // Null is refused for the fields used with it here, such as width, title, url and
    // scrollBarStyle. Other fields, among them theme and backgroundColor, take null as not set, so
    // null cannot be treated alike for all of them.
    const std::vector<RejectionCase> cases = {
        {R"({"foo": 1})", "unknown field `foo`"},
        {R"({"label": "main", "min_width": 1})", "unknown field `min_width`"},
        {R"({"foo": 1, "foo": 2})", "unknown field `foo`"},
        {R"({"Label": "main"})", "unknown field `Label`"},
        {R"({"preventOverflow": {"width": 1, "width": 2, "height": 3}})",
         "duplicate field `preventOverflow.width`"},
        {R"({"windowEffects": {"effects": [], "bogus": 1}})",
         "unknown field `windowEffects.bogus`"},
        {"[]", "invalid type: expected a window definition object, found array"},
        {"null", "invalid type: expected a window definition object, found null"},
        {R"({"width": "800"})", "invalid type for field `width`: expected a number, found string"},
        {R"({"width": null})", "invalid type for field `width`: expected a number, found null"},
        {R"({"min-width": true})",
         "invalid type for field `min-width`: expected a number, found boolean"},
        {R"({"resizable": 1})",
         "invalid type for field `resizable`: expected a boolean, found number"},
        {R"({"devtools": "yes"})",
         "invalid type for field `devtools`: expected a boolean, found string"},
        {R"({"title": null})", "invalid type for field `title`: expected a string, found null"},
        {R"({"titleBarStyle": null})",
         "invalid type for field `titleBarStyle`: expected a string, found null"},
        {R"({"theme": 1})", "invalid type for field `theme`: expected a string, found number"},
        {R"({"url": 5})", "invalid type for field `url`: expected a string, found number"},
        {R"({"url": null})", "invalid type for field `url`: expected a string, found null"},
        {R"({"label": 5})", "invalid type for field `label`: expected a string, found number"},
        {R"({"label": "main window"})", std::string(kInvalidLabelMessage)},
        {R"({"scrollBarStyle": "Default"})",
         "invalid value for field `scrollBarStyle`: expected one of `default`, `fluentOverlay`, "
         "found `Default`"},
        {R"({"scrollBarStyle": null})",
         "invalid type for field `scrollBarStyle`: expected a string, found null"},
        {R"({"backgroundThrottling": "off"})",
         "invalid value for field `backgroundThrottling`: expected one of `disabled`, `suspend`, "
         "`throttle`, found `off`"},
        {R"({"trafficLightPosition": {"x": 1}})", "missing field `trafficLightPosition.y`"},
        {R"({"traffic-light-position": {"x": 1, "y": "2"}})",
         "invalid type for field `traffic-light-position.y`: expected a number, found string"},
        {R"({"dataDirectory": 7})",
         "invalid type for field `dataDirectory`: expected a string, found number"},
        {R"({"proxyUrl": 7})",
         "invalid type for field `proxyUrl`: expected a string, found number"},
    };
    // The text entry point is needed because one row repeats a key inside a nested object, which a
    // parsed value would have lost.
    for (const auto& c : cases) {
        EXPECT_EQ(error_of(window_definition_from_json_text(c.text)), c.message) << c.text;
    }
}

// Only the start of each message is compared, since the rest carries detail that these tests do
// not fix.
TEST(WindowDefinition, RejectsMalformedTextAndRelativeProxyAddresses) {
    EXPECT_THAT(error_of(window_definition_from_json_text(R"({"width": 800,})")),
                ::testing::StartsWith("invalid JSON: "));
    // Empty text is a syntax error and not an empty definition; the smallest accepted input is {}.
    EXPECT_THAT(error_of(window_definition_from_json_text("")),
                ::testing::StartsWith("invalid JSON: "));
    // A blank inside the host makes the address invalid. The next case is well formed but has no
    // scheme, and both give the same opening.
    EXPECT_THAT(
        error_of(window_definition_from_json_text(R"({"proxyUrl": "http://exa mple.test/"})")),
        ::testing::StartsWith("invalid value for field `proxyUrl`: not an absolute URL"));
    EXPECT_THAT(error_of(window_definition_from_json_text(R"({"proxyUrl": "/relative"})")),
                ::testing::StartsWith("invalid value for field `proxyUrl`: not an absolute URL"));
}

// Besides letters and digits of any script, the marks - / : and _ are allowed. The whole label
// must fit, so a trailing newline is refused. The vowel sign passes while a lone combining accent
// does not, so combining marks cannot be accepted or refused as one group. Bytes that are not
// valid UTF-8 are refused.
TEST(WindowLabel, LettersAndDigitsOfAnyScriptAndFourMarks) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"main", true},      {"a-b/c:d_e", true},    {"Main2", true},
        {"ü", true},         {"Fenêtre", true},      {"窗口", true},
        {"нафза", true},     {"نافذة٣", true},  // Arabic letters and an Arabic-Indic digit
        {"कि", true},                           // a Devanagari vowel sign (Alphabetic, Mc)
        {"Ⅻ", true},         {"x²", true},      // a Roman numeral (Nl), a superscript two (No)
        {"\xCC\x81", false},                    // a combining accent (Mn, not Alphabetic)
        {" ", false},        {"main window", false}, {".", false},
        {"a.b", false},      {"main\n", false},      {"\xF0\x9F\x98\x80", false},  // an emoji
        {"a*", false},       {"a\\b", false},        {"\xC3", false},  // truncated UTF-8
        {"\xFF", false},
    };
    // Each label goes through the plain test, the checking function and the decoder, which must
    // all agree.
    for (const auto& [label, valid] : cases) {
        EXPECT_EQ(is_valid_label(label), valid) << label;
        auto checked = check_label(label);
        EXPECT_EQ(checked.has_value(), valid) << label;
        if (!checked) {
            EXPECT_EQ(checked.error().message, kInvalidLabelMessage);
        }
        // The label is passed in a JSON value, not in text, because the JSON parser would refuse
        // malformed UTF-8 before the label rule could be applied.
        auto decoded = window_definition_from_json(json{{"label", label}});
        // The decoder passes the label message on as it is, without the prefix that names a field.
        EXPECT_EQ(error_of(decoded), valid ? "(decoded)" : std::string(kInvalidLabelMessage))
            << label;
    }
}

// Text that parses as an absolute URL is external for http and https and custom for another
// scheme; everything else is an app path. The scheme is compared as a whole, so httpx is custom,
// and without regard to case. URLs come out normalised, while app paths keep their exact text: the
// ".." stays, and an empty text gives an empty path, not an error.
TEST(WebviewUrl, ClassifiesTextGivenAtRunTime) {
    struct Case {
        std::string text;
        WebviewUrl expected;
    };
    const std::vector<Case> cases = {
        {"https://example.com/app", ExternalUrl{url("https://example.com/app")}},
        {"http://localhost:3000/", ExternalUrl{url("http://localhost:3000/")}},
        {"HTTPS://Example.COM", ExternalUrl{url("https://example.com/")}},
        {"shell://localhost/page", CustomProtocolUrl{url("shell://localhost/page")}},
        {"myapp://x", CustomProtocolUrl{url("myapp://x")}},
        {"httpx://host/", CustomProtocolUrl{url("httpx://host/")}},
        {"data:text/plain,hi", CustomProtocolUrl{url("data:text/plain,hi")}},
        {"index.html", AppPath{"index.html"}},
        {"sub/page.html?x=1#top", AppPath{"sub/page.html?x=1#top"}},
        {"/absolute/../path", AppPath{"/absolute/../path"}},
        {"", AppPath{""}},
    };
    // The same text is classified directly and through the url field, so the decoder cannot follow
    // rules of its own.
    for (const auto& c : cases) {
        EXPECT_TRUE(classify_webview_url(c.text) == c.expected) << c.text;
        auto decoded = window_definition_from_json(json{{"url", c.text}});
        ASSERT_TRUE(decoded) << c.text << ": " << error_of(decoded);
        EXPECT_TRUE(decoded->url == c.expected) << c.text;
    }
}

// Both settings ignore case and accept unknown words instead of refusing them: an unknown theme
// becomes light and an unknown title bar style becomes visible. Scroll bar style, by contrast,
// refuses a value with the wrong case. Nothing is trimmed, so " dark" is an unknown word and gives
// light.
TEST(WindowDefinition, ThemeAndTitleBarStyleIgnoreLetterCase) {
    // The values are JSON text with their own quotes, so that the list can also hold null, which
    // leaves the theme unset.
    const std::vector<std::pair<std::string, std::optional<Theme>>> themes = {
        {R"("dark")", Theme::dark},   {R"("Dark")", Theme::dark},   {R"("DARK")", Theme::dark},
        {R"("light")", Theme::light}, {R"("sepia")", Theme::light}, {R"("")", Theme::light},
        {R"(" dark")", Theme::light}, {"null", std::nullopt},
    };
    for (const auto& [value, expected] : themes) {
        auto decoded = window_definition_from_json_text(object_text({{"theme", value}}));
        ASSERT_TRUE(decoded) << value;
        EXPECT_EQ(decoded->theme, expected) << value;
    }
    // Plain words here, which the JSON value below wraps as strings. Null is not among them
    // because this field refuses it.
    const std::vector<std::pair<std::string, TitleBarStyle>> styles = {
        {"overlay", TitleBarStyle::overlay},
        {"OVERLAY", TitleBarStyle::overlay},
        {"Transparent", TitleBarStyle::transparent},
        {"transparent", TitleBarStyle::transparent},
        {"Visible", TitleBarStyle::visible},
        {"fancy", TitleBarStyle::visible},
        {"", TitleBarStyle::visible},
    };
    for (const auto& [text, expected] : styles) {
        auto decoded = window_definition_from_json(json{{"titleBarStyle", text}});
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(decoded->title_bar_style, expected) << text;
    }
}

// One colour value and its outcome. A set colour means the value is accepted; an empty one means
// it is refused with the message.
struct ColorCase {
    std::string value;  // JSON text
    // Because empty stands for refusal, a null colour cannot be a row in this table and is checked
    // separately at the end of the test.
    std::optional<Color> expected;
    std::string message;  // when refused
};

// For text, outer blanks are trimmed, then one leading # is dropped, then the length must be 3, 6
// or 8, and only then are the digits checked. "# fff" leaves " fff", four characters, and fails on
// length, while "#ggg" has a valid length and fails on its digits. Three digits are each doubled:
// a1B gives aa, 11, bb. Without alpha digits the alpha is 255.
TEST(WindowDefinition, ColoursInTextListAndObjectForm) {
    const std::string length_message(kInvalidHexColorLengthMessage);
    // A list may leave out the alpha, but an object must name all four parts. List errors carry
    // the index of the item. A number out of range or with a fraction is an invalid value, while a
    // string in the list is an invalid type.
    const std::vector<ColorCase> cases = {
        {R"("#fff")", Color{255, 255, 255, 255}, ""},
        {R"("fff")", Color{255, 255, 255, 255}, ""},
        {R"("#a1B")", Color{0xaa, 0x11, 0xbb, 255}, ""},
        {R"(" 123456 ")", Color{0x12, 0x34, 0x56, 255}, ""},
        {R"("#11223344")", Color{0x11, 0x22, 0x33, 0x44}, ""},
        {R"("\t#aBcDeF\n")", Color{0xab, 0xcd, 0xef, 255}, ""},
        {R"("#12345")", std::nullopt, length_message},
        {R"("#")", std::nullopt, length_message},
        {R"("")", std::nullopt, length_message},
        {R"("#1234567")", std::nullopt, length_message},
        {R"("# fff")", std::nullopt, length_message},
        {R"("#ggg")", std::nullopt,
         "Invalid hex color `#ggg`: it must contain only hexadecimal digits"},
        {"[1, 2, 3]", Color{1, 2, 3, 255}, ""},
        {"[1, 2, 3, 4]", Color{1, 2, 3, 4}, ""},
        {"[0, 0, 255, 0]", Color{0, 0, 255, 0}, ""},
        {"[1, 2]", std::nullopt,
         "invalid value for field `backgroundColor`: expected a list of 3 or 4 numbers, found 2"},
        {"[1, 2, 3, 4, 5]", std::nullopt,
         "invalid value for field `backgroundColor`: expected a list of 3 or 4 numbers, found 5"},
        {"[256, 0, 0]", std::nullopt,
         "invalid value for field `backgroundColor[0]`: expected a whole number from 0 to 255, "
         "found 256"},
        {"[0, -1, 0]", std::nullopt,
         "invalid value for field `backgroundColor[1]`: expected a whole number from 0 to 255, "
         "found -1"},
        {"[0, 0, 1.5]", std::nullopt,
         "invalid value for field `backgroundColor[2]`: expected a whole number from 0 to 255, "
         "found 1.5"},
        {R"([0, 0, "1"])", std::nullopt,
         "invalid type for field `backgroundColor[2]`: expected a whole number from 0 to 255, "
         "found string"},
        {R"({"red": 1, "green": 2, "blue": 3, "alpha": 4})", Color{1, 2, 3, 4}, ""},
        {R"({"red": 1, "green": 2, "blue": 3})", std::nullopt,
         "missing field `backgroundColor.alpha`"},
        {R"({"red": 1, "green": 2, "alpha": 3})", std::nullopt,
         "missing field `backgroundColor.blue`"},
        {R"({"red": 1, "green": 2, "blue": 3, "hue": 4})", std::nullopt,
         "unknown field `backgroundColor.hue`"},
        {"true", std::nullopt,
         "invalid type for field `backgroundColor`: expected a colour (a string, a list or an "
         "object), found boolean"},
    };
    for (const auto& c : cases) {
        auto decoded =
            window_definition_from_json_text(object_text({{"backgroundColor", c.value}}));
        // The expected colour picks the branch. Asserting success first keeps a failed result from
        // being dereferenced.
        if (c.expected) {
            ASSERT_TRUE(decoded) << c.value << ": " << error_of(decoded);
            EXPECT_EQ(decoded->background_color, c.expected) << c.value;
        } else {
            EXPECT_EQ(error_of(decoded), c.message) << c.value;
        }
    }
    // Called directly, the parser gives the same message as the decoder, which adds no field name
    // to it.
    EXPECT_EQ(parse_hex_color("#12345").error().message, length_message);
    // Null is accepted and means that no colour is set, which differs from black or a fully
    // transparent colour.
    auto null_colour = window_definition_from_json_text(R"({"backgroundColor": null})");
    ASSERT_TRUE(null_colour);
    EXPECT_FALSE(null_colour->background_color);
}

// Checks the count at 15, 16 and 17 items and then a single bad item in a list of the right
// length. Errors about the count name the field, and errors about an item add its index.
TEST(WindowDefinition, DataStoreIdentifierIsExactlySixteenBytes) {
    auto bytes = [](std::size_t count) {
        json list = json::array();
        // Items are 0, 16, 32 and so on, so the sixteenth is 15 * 16 = 240 and still fits a byte.
        // A seventeenth would be 256, which does not, yet the message for 17 items is about the
        // count: the length is checked before the items.
        for (std::size_t i = 0; i < count; ++i) list.push_back(i * 16);
        return json{{"dataStoreIdentifier", list}};
    };
    auto sixteen = window_definition_from_json(bytes(16));
    ASSERT_TRUE(sixteen) << error_of(sixteen);
    ASSERT_TRUE(sixteen->data_store_identifier);
    EXPECT_EQ((*sixteen->data_store_identifier)[15], 240);
    EXPECT_EQ(error_of(window_definition_from_json(bytes(15))),
              "invalid value for field `dataStoreIdentifier`: expected exactly 16 bytes, found 15");
    EXPECT_EQ(error_of(window_definition_from_json(bytes(17))),
              "invalid value for field `dataStoreIdentifier`: expected exactly 16 bytes, found 17");
    // Starts from a valid list and spoils one item, so the error has to point at index 3 and
    // nowhere else.
    json too_big = bytes(16);
    too_big["dataStoreIdentifier"][3] = 256;
    EXPECT_EQ(error_of(window_definition_from_json(too_big)),
              "invalid value for field `dataStoreIdentifier[3]`: expected a whole number from 0 "
              "to 255, found 256");
    // Text is refused by its type, without any attempt to read its characters as bytes.
    EXPECT_EQ(error_of(window_definition_from_json(json{{"dataStoreIdentifier", "abc"}})),
              "invalid type for field `dataStoreIdentifier`: expected a list of 16 bytes, found "
              "string");
}

// The setting is a boolean, an object with both margins, or null for not set. False is a value of
// its own and is not the same as unset. Margins run from 0 to 4294967295, the largest unsigned
// 32-bit number; one more, or a negative number, is refused rather than wrapped.
TEST(WindowDefinition, PreventOverflowForms) {
    struct Case {
        std::string value;
        // Empty both for null, which is accepted, and for refused rows, so it cannot tell the two
        // apart.
        std::optional<PreventOverflow> expected;
        // Empty when the value is accepted; this is what decides which check a row gets.
        std::string message;
    };
    const std::vector<Case> cases = {
        {"true", PreventOverflow(true), ""},
        {"false", PreventOverflow(false), ""},
        {"null", std::nullopt, ""},
        {R"({"width": 0, "height": 4294967295})", PreventOverflowMargin{0, 4294967295u}, ""},
        {R"({"width": 1})", std::nullopt, "missing field `preventOverflow.height`"},
        {R"({"width": -1, "height": 0})", std::nullopt,
         "invalid value for field `preventOverflow.width`: expected an unsigned 32-bit whole "
         "number, found -1"},
        {R"({"width": 1, "height": 4294967296})", std::nullopt,
         "invalid value for field `preventOverflow.height`: expected an unsigned 32-bit whole "
         "number, found 4294967296"},
        {R"("yes")", std::nullopt,
         "invalid type for field `preventOverflow`: expected a boolean or an object, found "
         "string"},
    };
    for (const auto& c : cases) {
        auto decoded =
            window_definition_from_json_text(object_text({{"preventOverflow", c.value}}));
        // Branches on the message and not on the expected value, because the null row succeeds
        // with an empty result.
        if (c.message.empty()) {
            ASSERT_TRUE(decoded) << c.value << ": " << error_of(decoded);
            EXPECT_EQ(decoded->prevent_overflow, c.expected) << c.value;
        } else {
            EXPECT_EQ(error_of(decoded), c.message) << c.value;
        }
    }
}

// Covers three things: that each effect name maps to its enumerator and back, that bad members are
// refused with their path, and that null members count as not given.
TEST(WindowDefinition, WindowEffectsForms) {
    // Every effect name, in the order of the Effect enumeration.
    const json all_names = {"appearanceBased",
                            "light",
                            "dark",
                            "mediumLight",
                            "ultraDark",
                            "titlebar",
                            "selection",
                            "menu",
                            "popover",
                            "sidebar",
                            "headerView",
                            "sheet",
                            "windowBackground",
                            "hudWindow",
                            "fullScreenUI",
                            "tooltip",
                            "contentBackground",
                            "underWindowBackground",
                            "underPageBackground",
                            "mica",
                            "micaDark",
                            "micaLight",
                            "tabbed",
                            "tabbedDark",
                            "tabbedLight",
                            "blur",
                            "acrylic"};
    // The nested braces build an object whose only member is the list of names, so state, radius
    // and colour are absent from the input.
    auto all = window_definition_from_json(json{{"windowEffects", {{"effects", all_names}}}});
    ASSERT_TRUE(all) << error_of(all);
    ASSERT_TRUE(all->window_effects);
    // The loop below indexes the decoded list by position in the name list, so a different size
    // has to stop the test.
    ASSERT_EQ(all->window_effects->effects.size(), all_names.size());
    for (std::size_t i = 0; i < all_names.size(); ++i) {
        const Effect effect = all->window_effects->effects[i];
        // The position in the list must equal the enumerator's number. An effect inserted in the
        // middle of the enumeration therefore has to take the same place in the names above.
        EXPECT_EQ(static_cast<std::size_t>(effect), i);
        // The reverse mapping must give back the exact spelling that was decoded.
        EXPECT_EQ(effect_name(effect), all_names[i].get<std::string>());
    }
    EXPECT_FALSE(all->window_effects->state || all->window_effects->radius ||
                 all->window_effects->color);

    // The effects list is required, even if it may be empty. Effect names are case sensitive, so
    // `Mica` is unknown, unlike the theme and title bar words. A bad colour inside the effects
    // gives the plain colour message without a path, and the last row shows a type error that
    // quotes the alias.
    const std::vector<RejectionCase> refused = {
        {R"({"windowEffects": {}})", "missing field `windowEffects.effects`"},
        {R"({"windowEffects": {"effects": ["Mica"]}})",
         "invalid value for field `windowEffects.effects[0]`: unknown effect `Mica`"},
        {R"({"windowEffects": {"effects": "mica"}})",
         "invalid type for field `windowEffects.effects`: expected a list of effect names, "
         "found string"},
        {R"({"windowEffects": {"effects": [], "state": "on"}})",
         "invalid value for field `windowEffects.state`: expected one of "
         "`followsWindowActiveState`, `active`, `inactive`, found `on`"},
        {R"({"windowEffects": {"effects": [], "radius": "4"}})",
         "invalid type for field `windowEffects.radius`: expected a number, found string"},
        {R"({"windowEffects": {"effects": [], "color": "#12345"}})",
         std::string(kInvalidHexColorLengthMessage)},
        {R"({"window-effects": []})",
         "invalid type for field `window-effects`: expected an object, found array"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(error_of(window_definition_from_json_text(c.text)), c.message) << c.text;
    }
    // Null for the three optional members means the same as leaving them out, so the result equals
    // a default WindowEffects. The setting itself is still present, which is different from having
    // no window effects at all.
    auto nulls = window_definition_from_json_text(
        R"({"windowEffects": {"effects": [], "state": null, "radius": null, "color": null}})");
    ASSERT_TRUE(nulls) << error_of(nulls);
    EXPECT_EQ(nulls->window_effects, WindowEffects{});
}

}  // namespace
}  // namespace shell::window
