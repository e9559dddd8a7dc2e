/*
 * Checks the scripts that register a listener in a page and deliver an event to it. Values reach
 * the page as JSON inside single-quoted JSON.parse arguments, so they are escaped twice: once for
 * JSON, once for JavaScript.
 */
#include "shell/bridge/event_scripts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace shell::bridge {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(EventScripts, TheListenScriptCarriesEveryValueAsJson) {
    const auto script =
        listen_script("shell://resize", 7, {TargetKind::webview, "ma'in"}, 4294967295u);
    EXPECT_THAT(script, HasSubstr(R"(JSON.parse('"shell://resize"'))"));
    EXPECT_THAT(script, HasSubstr("JSON.parse('7')"));
    EXPECT_THAT(script, HasSubstr(R"(JSON.parse('{"kind":"Webview","label":"ma\'in"}'))"));
    EXPECT_THAT(script, HasSubstr("JSON.parse('4294967295')"));
    EXPECT_THAT(script, HasSubstr("'__internal_unstable_listeners_object_id__'"));
    // A remaining marker would mean that a placeholder was never filled in.
    EXPECT_THAT(script, Not(HasSubstr("__TEMPLATE_")));
}

TEST(EventScripts, TheEmitScriptCarriesNamePayloadAndIds) {
    const std::vector<std::uint32_t> ids = {0, 3};
    // The payload's two backslashes are one escaped backslash in JSON; the JavaScript string
    // doubles them to four, and the apostrophe gains one.
    const auto script = emit_script("hello", R"({"text":"it's \\ here"})", ids);
    EXPECT_THAT(script, HasSubstr(R"(JSON.parse('"hello"'))"));
    EXPECT_THAT(script, HasSubstr(R"(JSON.parse('{"text":"it\'s \\\\ here"}'))"));
    EXPECT_THAT(script, HasSubstr("JSON.parse('[0,3]')"));
    EXPECT_THAT(script, HasSubstr("window['__internal_unstable_listeners_function_id__']"));
    // An empty id list is still a script; the page then runs nothing.
    EXPECT_THAT(emit_script("hello", "null", {}), HasSubstr("JSON.parse('[]')"));
}

}  // namespace
}  // namespace shell::bridge
