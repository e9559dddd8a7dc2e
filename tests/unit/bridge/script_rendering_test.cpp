/*
 * Checks how JavaScript templates are filled in and how the scripts injected into a web view are
 * assembled from them. render_template replaces value and raw placeholders,
 * render_transport_script uses a run's key to make the transport text, and bridge_scripts takes
 * that text with labels and families and returns an ordered list of scripts. The transport has to
 * be rendered before bridge_scripts is called, because an empty one is refused. Tests look for
 * marker substrings and compare their positions, so they fix the order of parts without fixing
 * whole scripts.
 */
#include "shell/bridge/script_rendering.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace shell::bridge {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Moves on by one character after a hit, so overlapping hits count: "aa" is found twice in "aaa".
// The part must not be empty, since an empty one matches at every position.
std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(TemplateRendering, ValuesBecomeJsonParseWithBackslashAndQuoteEscaped) {
    struct Case {
        nlohmann::ordered_json value;
        std::string expected;
    };
    // Two escapes are stacked: the value is dumped as JSON, then backslashes and single quotes are
    // escaped for the JavaScript literal. The three characters a\b become "a\\b" in JSON and then
    // "a\\\\b" in the script, which the page undoes in reverse order.
    const Case cases[] = {
        {"macos", R"(JSON.parse('"macos"'))"},
        {"it's", R"(JSON.parse('"it\'s"'))"},
        {"a\\b", R"(JSON.parse('"a\\\\b"'))"},
        {"line\nbreak", R"(JSON.parse('"line\\nbreak"'))"},
        {nlohmann::ordered_json{{"pattern", "brownfield"}}, R"(JSON.parse('{"pattern":"brownfield"}'))"},
        {42, "JSON.parse('42')"},
    };
    for (const auto& c : cases) {
        auto rendered =
            render_template("x = __TEMPLATE_v__;", {.values = {{"v", c.value}}, .raws = {}});
        ASSERT_TRUE(rendered) << rendered.error().message;
        EXPECT_EQ(*rendered, "x = " + c.expected + ";") << c.value.dump();
    }
}

TEST(TemplateRendering, RawTextGoesInUnchangedAtEveryOccurrenceInOnePass) {
    // Both inserted texts contain __RAW_a__ themselves. It must survive as plain text; rendering
    // the result a second time would replace it again and let one value pull in another.
    auto rendered = render_template(
        "__RAW_a__ + __RAW_a__ + __TEMPLATE_b__",
        {.values = {{"b", "__RAW_a__"}}, .raws = {{"a", "f('\\n') /* __RAW_a__ */"}}});
    ASSERT_TRUE(rendered);
    EXPECT_EQ(*rendered,
              "f('\\n') /* __RAW_a__ */ + f('\\n') /* __RAW_a__ */ + JSON.parse('\"__RAW_a__\"')");
}

TEST(TemplateRendering, RefusesUnknownAndMalformedPlaceholders) {
    // Values and raws are separate tables: "known" exists only as a value and "text" only as raw,
    // so asking for either through the other prefix fails. The remaining texts have an unknown
    // name, a capital letter, an empty name and no closing underscores.
    const TemplateValues values{.values = {{"known", 1}}, .raws = {{"text", ""}}};
    for (std::string_view text : {"__TEMPLATE_unknown__", "__RAW_known__", "__TEMPLATE_text__",
                                  "__TEMPLATE_Upper__", "__RAW___", "__TEMPLATE_known"}) {
        EXPECT_FALSE(render_template(text, values)) << text;
    }
    // Text that only resembles a placeholder is copied as it stands, so names such as __SHELL_X__
    // can appear in templates.
    auto plain = render_template("no placeholders, _TEMPLATE_ or __SHELL_X__", values);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, "no placeholders, _TEMPLATE_ or __SHELL_X__");
}

// Holds no quote or backslash, so escaping leaves it unchanged and the tests can search a script
// for it directly.
constexpr std::string_view key = "Ab3*=[x}q&W9$-.:+!?<";

TEST(TransportScript, EmbedsTheRunValuesOnceAndKeepsTheKeyOutOfTheSendFunctions) {
    const std::string script = render_transport_script(key);
    ASSERT_FALSE(script.empty());
    EXPECT_THAT(script, HasSubstr(R"(const osName = JSON.parse('"macos"'))"));
    EXPECT_THAT(
        script,
        HasSubstr(
            R"(const fetchChannelDataCommand = JSON.parse('"plugin:__SHELL_CHANNEL__|fetch"'))"));
    EXPECT_THAT(script, HasSubstr("const invokeKey = JSON.parse('\"" + std::string(key) + "\"')"));
    // A single occurrence means that the send functions refer to the constant and do not repeat
    // its text.
    EXPECT_EQ(count_of(script, key), 1U);
    EXPECT_THAT(script, HasSubstr("function encodePayload(payload)"));
    EXPECT_THAT(script, Not(HasSubstr("__TEMPLATE_")));
    EXPECT_THAT(script, Not(HasSubstr("__RAW_")));
    // The key's declaration comes before, and outside, every function of the transport.
    EXPECT_LT(script.find(key), script.find("function send("));
}

// Renders the transport anew on each call, but from the same key, so two results can be compared
// for equality.
BridgeScriptInputs main_window_inputs() {
    BridgeScriptInputs inputs;
    inputs.transport_script = render_transport_script(key);
    inputs.webview_label = "main";
    // Five of these nine families, from "app" on, add no script of their own; the first four
    // supply the last four entries of the list.
    inputs.window_label = "main";
    inputs.families = {"path",      "event", "window", "webview",          "app",
                       "resources", "image", "menu",   "__SHELL_CHANNEL__"};
    return inputs;
}

TEST(BridgeScripts, MainWindowGetsTenMainFrameScriptsInOrder) {
    auto scripts = bridge_scripts(main_window_inputs());
    ASSERT_TRUE(scripts) << scripts.error().message;
    // Markers stand at the position of their script. The four family scripts share the number 6 in
    // the notes but sit at indexes 6 to 9.
    const std::string_view markers[] = {
        "messageHandlers.ipc",                  // 0 the channel's end, in the bridge's world
        "Object.defineProperty(window, 'ipc'",  // 1 message channel
        "'isShell'",                            // 2 bridge root
        "const invokeKey",                      // 3 transport
        "currentWebview: { label: \"main\" }",  // 4 metadata
        "'__SHELL_PATTERN__'",                  // 5 core bundle
        "plugins, 'path'",                      // 6 path
        "'__SHELL_EVENT_PLUGIN_INTERNALS__'",   // 6 event
        "data-shell-drag-region",               // 6 window
        "plugin:webview|print",                 // 6 webview
    };
    // Stops the test on a wrong size, since the loop and the fixed indexes below would otherwise
    // read past the end.
    ASSERT_EQ(scripts->size(), std::size(markers));
    for (std::size_t i = 0; i < scripts->size(); ++i) {
        const auto& script = (*scripts)[i];
        EXPECT_TRUE(script.main_frame_only) << i;
        // An empty world name marks the scripts that do not run in the bridge's own world; only
        // the first one does.
        EXPECT_EQ(script.world, i == 0 ? bridge_world_name : "") << i;
        EXPECT_THAT(script.source, HasSubstr(markers[i])) << i;
        EXPECT_THAT(script.source, Not(HasSubstr("__TEMPLATE_"))) << i;
        EXPECT_THAT(script.source, Not(HasSubstr("__RAW_"))) << i;
    }
    // Only the bridge's world sees the message handler.
    for (std::size_t i = 1; i < scripts->size(); ++i)
        EXPECT_THAT((*scripts)[i].source, Not(HasSubstr("webkit."))) << i;
    // The transport text is passed through unchanged.
    EXPECT_EQ((*scripts)[3].source, main_window_inputs().transport_script);
    const std::string& bundle = (*scripts)[5].source;
    // Freezing the prototype has to be asked for, and these inputs leave it unset.
    EXPECT_THAT(bundle, Not(HasSubstr("Object.freeze(Object.prototype)")));
    EXPECT_THAT(bundle, HasSubstr(R"(deepFreeze(JSON.parse('{"pattern":"brownfield"}')))"));
    EXPECT_THAT(bundle, HasSubstr(R"(const fixedScheme = JSON.parse('"http"'))"));
    // Parts in order: pattern, routing, core, event delivery.
    EXPECT_LT(bundle.find("'__SHELL_PATTERN__'"), bundle.find("function ipc("));
    EXPECT_LT(bundle.find("function ipc("), bundle.find("function invoke("));
    EXPECT_LT(bundle.find("function invoke("),
              bundle.find("__internal_unstable_listeners_function_id__"));
    EXPECT_THAT((*scripts)[6].source, HasSubstr(R"(JSON.parse('{"sep":"/","delimiter":":"}'))"));
}

// The handshake secret of the two halves of the message channel: the same in both, new for
// every web view, and outside every function of the page's half.
std::string handshake_of(std::string_view source) {
    constexpr std::string_view start = "const handshake = JSON.parse('\"";
    const auto at = source.find(start);
    // A missing marker gives an empty string, which the size check in the test below turns into a
    // failure instead of comparing two empty results as equal.
    if (at == std::string_view::npos) return {};
    return std::string(source.substr(at + start.size(), 20));
}

TEST(BridgeScripts, ChannelHalvesShareAHandshakeOfTheirOwnPerWebView) {
    auto first = bridge_scripts(main_window_inputs());
    auto second = bridge_scripts(main_window_inputs());
    // Both results are dereferenced below, so neither may have failed.
    ASSERT_TRUE(first && second);
    const std::string handshake = handshake_of((*first)[0].source);
    ASSERT_EQ(handshake.size(), 20U);
    EXPECT_EQ(handshake_of((*first)[1].source), handshake);
    // The inputs are equal, so the difference must arise inside bridge_scripts on each call.
    EXPECT_NE(handshake_of((*second)[0].source), handshake);
    EXPECT_EQ(count_of((*first)[1].source, handshake), 1U);
    EXPECT_LT((*first)[1].source.find(handshake), (*first)[1].source.find("function offerRelay("));
    // The transport is a third script and must not carry the value that the two halves share.
    EXPECT_THAT((*first)[3].source, Not(HasSubstr(handshake)));
}

TEST(BridgeScripts, OptionalPartsFollowTheInputs) {
    auto inputs = main_window_inputs();
    // Labels are written as double-quoted literals: the double quote in this one needs a
    // backslash, while the single quote in the window label stays as it is.
    inputs.webview_label = "a\"b";
    inputs.window_label = "w'1";
    inputs.freeze_prototype = true;
    // Given in the reverse of the usual order, to show that family scripts follow the caller's
    // order.
    inputs.families = {"webview", "path"};
    inputs.extra_scripts = {{"extra1", false}, {"extra2", true}};
    inputs.zoom_hotkeys_enabled = true;
    auto scripts = bridge_scripts(inputs);
    ASSERT_TRUE(scripts) << scripts.error().message;
    // Six fixed scripts, two families, two extras and the zoom script make 11.
    ASSERT_EQ(scripts->size(), 11U);
    EXPECT_THAT((*scripts)[4].source, HasSubstr(R"(currentWindow: { label: "w'1" })"));
    EXPECT_THAT((*scripts)[4].source, HasSubstr(R"(currentWebview: { label: "a\"b" })"));
    EXPECT_THAT((*scripts)[5].source, HasSubstr("Object.freeze(Object.prototype)"));
    EXPECT_THAT((*scripts)[6].source, HasSubstr("window.print"));
    EXPECT_THAT((*scripts)[7].source, HasSubstr("'path'"));
    EXPECT_EQ((*scripts)[8].source, "extra1");
    // An extra script keeps its own frame setting; the bridge does not force it into the main
    // frame.
    EXPECT_FALSE((*scripts)[8].main_frame_only);
    EXPECT_EQ((*scripts)[9].source, "extra2");
    EXPECT_THAT((*scripts)[10].source, HasSubstr("plugin:webview|set_webview_zoom"));
    EXPECT_TRUE((*scripts)[10].main_frame_only);
}

TEST(BridgeScripts, RefusesAWebViewWithoutTransport) {
    auto inputs = main_window_inputs();
    inputs.transport_script.clear();
    EXPECT_FALSE(bridge_scripts(inputs));
}

}  // namespace
}  // namespace shell::bridge
