#include "shell/bridge/message_decoding.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace shell::bridge {
namespace {

using platform::Header;

Url page() {
    return *Url::parse("https://app.example/page?q=1");
}

TEST(BridgeMessageDecoding, DecodesAMessageObject) {
    auto call = decode_bridge_message(
        R"({"cmd":"plugin:window|title","callback":1,"error":4294967295,)"
        R"("options":{"headers":{"Shell-Channel-Id":"5","X-B":"b"},"customProtocolIpcBlocked":true,"other":[]},)"
        R"("payload":{"a":[1,2]},"__SHELL_INVOKE_KEY__":"k"})",
        page());
    ASSERT_TRUE(call) << call.error().message;
    EXPECT_EQ(call->command, "plugin:window|title");
    EXPECT_EQ(call->callback, 1U);
    EXPECT_EQ(call->error, 4294967295U);
    EXPECT_EQ(call->invoke_key, "k");
    EXPECT_EQ(call->page_address, page());
    EXPECT_EQ(std::get<nlohmann::json>(call->body), nlohmann::json::parse(R"({"a":[1,2]})"));
    EXPECT_THAT(call->headers, ::testing::UnorderedElementsAre(Header{"Shell-Channel-Id", "5"},
                                                               Header{"X-B", "b"}));
}

TEST(BridgeMessageDecoding, OptionsAndHeadersMayBeMissingOrNull) {
    for (std::string_view options :
         {"", R"("options":null,)", R"("options":{},)", R"("options":{"headers":null},)",
          R"("options":{"customProtocolIpcBlocked":false},)"}) {
        const std::string text = R"({"cmd":"c","callback":1,"error":2,)" + std::string(options) +
                                 R"("payload":null,"__SHELL_INVOKE_KEY__":"k"})";
        auto call = decode_bridge_message(text, page());
        ASSERT_TRUE(call) << text << ": " << call.error().message;
        EXPECT_TRUE(call->headers.empty());
        EXPECT_TRUE(std::get<nlohmann::json>(call->body).is_null());
    }
}

TEST(BridgeMessageDecoding, TextsThatAreNotMessageObjectsFail) {
    const std::string rest = R"("payload":{},"__SHELL_INVOKE_KEY__":"k"})";
    struct Case {
        std::string text;
        std::string message;  // exact, or the start of the parser's message
    };
    const Case cases[] = {
        {"not json", "[json.exception.parse_error.101]"},
        {"", "[json.exception.parse_error.101]"},
        {R"({"cmd":"c",)", "[json.exception.parse_error.101]"},
        {"[1,2]", "invalid bridge message: expected an object"},
        {R"("text")", "invalid bridge message: expected an object"},
        {"{}", "invalid bridge message: missing member cmd"},
        {R"({"cmd":1,"callback":1,"error":2,)" + rest,
         "invalid bridge message: member cmd must be a string"},
        {R"({"cmd":"c","error":2,)" + rest, "invalid bridge message: missing member callback"},
        {R"({"cmd":"c","callback":1,)" + rest, "invalid bridge message: missing member error"},
        {R"({"cmd":"c","callback":-1,"error":2,)" + rest,
         "invalid bridge message: member callback must be an unsigned 32-bit integer"},
        {R"({"cmd":"c","callback":4294967296,"error":2,)" + rest,
         "invalid bridge message: member callback must be an unsigned 32-bit integer"},
        {R"({"cmd":"c","callback":1.5,"error":2,)" + rest,
         "invalid bridge message: member callback must be an unsigned 32-bit integer"},
        {R"({"cmd":"c","callback":1,"error":"2",)" + rest,
         "invalid bridge message: member error must be an unsigned 32-bit integer"},
        {R"({"cmd":"c","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"k"})",
         "invalid bridge message: missing member payload"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":{}})",
         "invalid bridge message: missing member __SHELL_INVOKE_KEY__"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":{},"__SHELL_INVOKE_KEY__":null})",
         "invalid bridge message: member __SHELL_INVOKE_KEY__ must be a string"},
        {R"({"cmd":"c","callback":1,"error":2,"options":"x",)" + rest,
         "invalid bridge message: member options must be an object"},
        {R"({"cmd":"c","callback":1,"error":2,"options":{"headers":["a"]},)" + rest,
         "invalid bridge message: member options.headers must be an object"},
        {R"({"cmd":"c","callback":1,"error":2,"options":{"headers":{"a":1}},)" + rest,
         "invalid bridge message: header a must have a text value"},
        {R"({"cmd":"c","callback":1,"error":2,"options":{"customProtocolIpcBlocked":1},)" + rest,
         "invalid bridge message: member options.customProtocolIpcBlocked must be a boolean"},
        {std::string(100000, '['), "[json.exception.parse_error.101]"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":)" + std::string(5000, '[') +
             std::string(5000, ']') + R"(,"__SHELL_INVOKE_KEY__":"k"})",
         "JSON value nested deeper than 1000 levels"},
    };
    for (const auto& c : cases) {
        auto call = decode_bridge_message(c.text, page());
        ASSERT_FALSE(call) << c.text.substr(0, 80);
        EXPECT_THAT(call.error().message, ::testing::StartsWith(c.message)) << c.text.substr(0, 80);
    }
}

TEST(BridgeMessageDecoding, ConsoleErrorScriptQuotesTheMessage) {
    EXPECT_EQ(console_error_script("bad \"x\"\n"), R"(console.error("bad \"x\"\n"))");
    EXPECT_EQ(console_error_script("last read: '\xFF'"),
              "console.error(\"last read: '\xEF\xBF\xBD'\")");
}

}  // namespace
}  // namespace shell::bridge
