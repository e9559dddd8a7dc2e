/*
 * Feeds JSON texts posted by a page to decode_bridge_message and checks either the call that comes
 * out or the wording of the error. Malformed, odd and deeply nested texts sit in tables that a
 * loop walks through, so a new case is one more row. Two tests compare two ways to the same
 * answer: decode_bridge_message against decode_bridge_message_in_full, and trailing_invoke_key
 * against the key stored in the decoded call. The last test covers console_error_script, which
 * turns a message into script text. The tests share no state and can run in any order.
 */
#include "shell/bridge/message_decoding.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace shell::bridge {
namespace {

using platform::Header;

// The address handed to the decoder, which must come back unchanged as page_address. It has a path
// and a query, so a decoder that kept only the origin would fail the comparison. The parse result
// is dereferenced unchecked, which holds as long as this literal stays a valid URL.
Url page() {
    return *Url::parse("https://app.example/page?q=1");
}

TEST(BridgeMessageDecoding, DecodesAMessageObject) {
    // The adjacent raw literals join into one JSON text. The error id 4294967295 is 2^32 - 1, the
    // largest an unsigned 32-bit id can be. The member "other" inside options has no counterpart
    // in the call and must be passed over without an error.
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
    // The body is a variant, and std::get throws when it holds another alternative, so this line
    // also pins down that a posted message yields JSON and not raw bytes.
    EXPECT_EQ(std::get<nlohmann::ordered_json>(call->body), nlohmann::ordered_json::parse(R"({"a":[1,2]})"));
    // The order of the headers is left open, but the set is closed: a third header, for example
    // one made from another option, would fail here.
    EXPECT_THAT(call->headers, ::testing::UnorderedElementsAre(Header{"Shell-Channel-Id", "5"},
                                                               Header{"X-B", "b"}));
}

TEST(BridgeMessageDecoding, OptionsAndHeadersMayBeMissingOrNull) {
    // Each variant carries its own trailing comma, so the pieces always join into valid JSON. With
    // the empty variant the text runs from "error":2, straight on to "payload"; with
    // "options":null, the extra member slots in between.
    for (std::string_view options :
         {"", R"("options":null,)", R"("options":{},)", R"("options":{"headers":null},)",
          R"("options":{"customProtocolIpcBlocked":false},)"}) {
        const std::string text = R"({"cmd":"c","callback":1,"error":2,)" + std::string(options) +
                                 R"("payload":null,"__SHELL_INVOKE_KEY__":"k"})";
        auto call = decode_bridge_message(text, page());
        ASSERT_TRUE(call) << text << ": " << call.error().message;
        EXPECT_TRUE(call->headers.empty());
        // Null counts as a payload that is present and arrives as JSON null. A text with no
        // payload member at all is an error, as the next test shows.
        EXPECT_TRUE(std::get<nlohmann::ordered_json>(call->body).is_null());
    }
}

// The wording tells how far a text got: broken syntax gives the parser's own message, while valid
// JSON of the wrong shape gives one that starts with "invalid bridge message" and names the member
// or header at fault.
TEST(BridgeMessageDecoding, TextsThatAreNotMessageObjectsFail) {
    // Supplies the last two required members and closes the object, so a row that appends it
    // writes only the opening members and the fault under test.
    const std::string rest = R"("payload":{},"__SHELL_INVOKE_KEY__":"k"})";
    struct Case {
        std::string text;
        std::string message;  // exact, or the start of the parser's message
    };
    // The empty object lacks every required member yet reports cmd, so cmd is looked for first.
    // The ids -1, 4294967296 (2^32) and 1.5 miss the unsigned 32-bit range by sign, size and
    // fraction. The two deep rows differ in their brackets: 100000 unclosed ones are a syntax
    // error, while 5000 closed ones are valid JSON and meet the depth limit instead.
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
        // Only the first 80 characters are printed, because one row is 100000 brackets long.
        ASSERT_FALSE(call) << c.text.substr(0, 80);
        // Matching the start lets the parser rows give just the error id and leave out the
        // position and detail that follow it.
        EXPECT_THAT(call.error().message, ::testing::StartsWith(c.message)) << c.text.substr(0, 80);
    }
}

// decode_bridge_message reads the usual messages in one pass and leaves the rest to the
// whole-document decoder; on every text both must give the same call or the same message.
void expect_same_as_whole_document_decoding(const std::string& text) {
    const auto fast = decode_bridge_message(text, page());
    const auto full = decode_bridge_message_in_full(text, page());
    const std::string shown = text.substr(0, 120);
    // Besides comparing the outcomes, this guards the accesses below: once both sides agree,
    // error() on the failing branch and the member reads after it are valid for both results. A
    // fatal failure leaves only this helper, so the caller's loop still goes on to the next text.
    ASSERT_EQ(fast.has_value(), full.has_value()) << shown;
    if (!full) {
        EXPECT_EQ(fast.error().message, full.error().message) << shown;
        return;
    }
    EXPECT_EQ(fast->command, full->command) << shown;
    EXPECT_EQ(fast->callback, full->callback) << shown;
    EXPECT_EQ(fast->error, full->error) << shown;
    EXPECT_EQ(fast->invoke_key, full->invoke_key) << shown;
    EXPECT_EQ(fast->headers, full->headers) << shown;
    EXPECT_EQ(fast->page_address, full->page_address) << shown;
    // Both bodies must be JSON; std::get throws if either holds the other alternative.
    const auto& fast_body = std::get<nlohmann::ordered_json>(fast->body);
    const auto& full_body = std::get<nlohmann::ordered_json>(full->body);
    // The type is compared apart from the printed text because JSON numbers of different kinds can
    // print alike: a signed 1 and an unsigned 1 both dump as 1. The dump on the next line adds the
    // values and the order of object members.
    EXPECT_EQ(fast_body.type(), full_body.type()) << shown;
    EXPECT_EQ(fast_body.dump(), full_body.dump()) << shown;
}

// The rows state no expected result, since the whole-document decoder is the reference. A row is
// useful here even when it is unclear at first sight whether the text is accepted.
TEST(BridgeMessageDecoding, EveryTextDecodesAsTheWholeDocumentDecoderDoesIt) {
    // Opens the object and ends with a comma, while the key text has no comma on either side;
    // whoever joins them adds the separators.
    const std::string head = R"({"cmd":"c","callback":1,"error":2,)";
    const std::string key = R"("__SHELL_INVOKE_KEY__":"k")";
    // The payload is pasted in unchecked, so it may be broken on purpose: with tru the text reads
    // "payload":tru,"__SHELL_INVOKE_KEY__":"k"} and both decoders must reject it with the same
    // message.
    const auto with_payload = [&](std::string_view payload) {
        return head + R"("payload":)" + std::string(payload) + "," + key + "}";
    };
    // The argument can also smuggle in a further member: one that closes its object and continues
    // with ,"options":{...} yields a message with options twice.
    const auto with_options = [&](std::string_view options) {
        return head + R"("options":)" + std::string(options) + R"(,"payload":{},)" + key + "}";
    };
    // Rows with a NUL byte build a std::string with an explicit length or count, because a plain
    // literal would end at that byte. The payloads of 998 and 999 arrays sit inside the message
    // object, which makes 999 and 1000 nested containers in all, right below and at the depth that
    // the limit message names. The id 18446744073709551616 is 2^64, one more than an unsigned
    // 64-bit integer holds.
    const std::string cases[] = {
        // What the page's transport sends, and the same with white space everywhere.
        R"({"cmd":"plugin:app|version","callback":3,"error":4,"options":{"customProtocolIpcBlocked":true},"payload":{},"__SHELL_INVOKE_KEY__":"abc"})",
        " \t\r\n{ \"cmd\" : \"c\" ,\n\"callback\"\t:\r1 , \"error\" :2 , \"payload\" : [ 1 , { } ] "
        ","
        " \"__SHELL_INVOKE_KEY__\" : \"k\" } \n",
        // Members in any order, options absent.
        R"({"__SHELL_INVOKE_KEY__":"k","payload":null,"error":0,"callback":4294967295,"cmd":""})",
        // Repeated members: the last one counts.
        R"({"cmd":"a","cmd":"b","callback":1,"error":2,"payload":1,"payload":2,)" + key + "}",
        R"({"cmd":"c","callback":"x","callback":1,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":1,"callback":-1,"error":2,"payload":{},)" + key + "}",
        with_options(R"({"headers":{"a":"1"}},"options":{"headers":{"b":"2"}})"),
        with_options(R"({"headers":{"a":"1","a":"2","A":"3"}})"),
        with_options(R"({"customProtocolIpcBlocked":1,"customProtocolIpcBlocked":false})"),
        with_options(R"({"customProtocolIpcBlocked":false,"customProtocolIpcBlocked":"x"})"),
        // Escapes and bytes beyond ASCII in names and texts.
        R"({"\u0063md":"c","callback":1,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"a\"b\\c\/\u00e9\ud83d\ude00","callback":1,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"\ud800","callback":1,"error":2,"payload":{},)" + key + "}",
        "{\"cmd\":\"\xC3\xA9\",\"callback\":1,\"error\":2,\"payload\":{}," + key + "}",
        "{\"cmd\":\"\xC3\",\"callback\":1,\"error\":2,\"payload\":{}," + key + "}",
        "{\"cmd\":\"\xED\xA0\x80\",\"callback\":1,\"error\":2,\"payload\":{}," + key + "}",
        "{\"cmd\":\"a\tb\",\"callback\":1,\"error\":2,\"payload\":{}," + key + "}",
        "{\"cmd\":\"a\x7F\",\"callback\":1,\"error\":2,\"payload\":{}," + key + "}",
        with_options(R"({"headers":{"X-\u00e9":"\u00e9"}})"),
        with_options("{\"headers\":{\"X\":\"\xFF\"}}"),
        // Ids: only unsigned integers that fit in 32 bits.
        R"({"cmd":"c","callback":1.0,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":-0,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":0,"error":4294967296,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":0,"error":18446744073709551616,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":01,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":1e2,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":10E0,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":00000000001,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":9999999999,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":true,"error":2,"payload":{},)" + key + "}",
        // Payloads of every kind, valid or not.
        with_payload("-0"),
        with_payload("-0.0"),
        with_payload("1.0"),
        with_payload("1E400"),
        with_payload("-9223372036854775809"),
        with_payload("18446744073709551615"),
        with_payload("\"\\u0000\""),
        with_payload("\"a\\\"]}\""),
        with_payload("tru"),
        with_payload("truex"),
        with_payload("nul"),
        with_payload("[1,]"),
        with_payload("[}"),
        with_payload("{\"a\":1,\"a\":2}"),
        with_payload("[\"\xFF\"]"),
        with_payload("\xEF\xBB\xBF{}"),
        with_payload("1 2"),
        with_payload(""),
        with_payload(std::string("[1\0]", 4)),
        with_payload(std::string(300, '[') + std::string(300, ']')),
        with_payload(std::string(999, '[') + std::string(999, ']')),
        with_payload(std::string(998, '[') + std::string(998, ']')),
        // Options and headers of other shapes.
        with_options("null"),
        with_options("{}"),
        with_options("[]"),
        with_options("nullx"),
        with_options(R"({"headers":{}})"),
        with_options(R"({"headers":{"b":"1","a":"2"}})"),
        with_options(R"({"headers":null,"other":1})"),
        with_options(R"({"headers":{"a":null}})"),
        with_options(R"({"customProtocolIpcBlocked":null})"),
        with_options(R"({"customProtocolIpcBlocked":truefalse})"),
        // Around the object.
        std::string("\xEF\xBB\xBF") + with_payload("{}"),
        with_payload("{}") + "x",
        with_payload("{}") + std::string(1, '\0'),
        with_payload("{}") + " {}",
        std::string(1, '\0') + with_payload("{}"),
        "{}",
        "",
        "{",
        "[]",
        R"({"cmd":"c","callback":1,"error":2,"payload":{},)" + key + ",}",
        R"({"cmd":"c","callback":1,"error":2,"payload":{},)" + key + ",\"x\":1}",
        R"({"cmd":"c" "callback":1,"error":2,"payload":{},)" + key + "}",
        R"({"cmd":"c","callback":1,"error":2,"payload":{}})",
        R"({"cmd":"c","callback":1,"error":2,)" + key + "}",
    };
    for (const auto& text : cases) expect_same_as_whole_document_decoding(text);
}

TEST(BridgeMessageDecoding, RepeatedMembersCountWithTheirLastValue) {
    // Expects fixed values, since the comparison above would also pass if both decoders kept the
    // first of two repeated members.
    auto call = decode_bridge_message(
        R"({"cmd":"a","cmd":"b","callback":1,"error":2,"payload":1,"payload":[2],)"
        R"("options":{"headers":{"x":"1","x":"2"}},"__SHELL_INVOKE_KEY__":"k"})",
        page());
    ASSERT_TRUE(call) << call.error().message;
    EXPECT_EQ(call->command, "b");
    // Built with array() so that the expected value is the list [2]. The earlier payload 1 must be
    // replaced, not merged with it.
    EXPECT_EQ(std::get<nlohmann::ordered_json>(call->body), nlohmann::ordered_json::array({2}));
    // Repeated names inside headers collapse as well: x appears twice in the text but gives one
    // header, with the value 2.
    EXPECT_THAT(call->headers, ::testing::ElementsAre(Header{"x", "2"}));
}

// The key at the end of a message is found without reading the rest, and it is the key that
// the decoders take (the last of repeated members wins).
TEST(BridgeMessageDecoding, TheTrailingKeyIsTheOneTheDecodersTake) {
    const Url address = *Url::parse("https://app.example.com/");
    // Left without a closing brace or a trailing comma. Each row that uses it begins with the
    // comma, because the key is recognised only directly after another member.
    const std::string start = R"({"cmd":"c","callback":1,"error":2,"payload":{},"options":null)";
    struct Case {
        std::string text;
        // An empty optional means that the quick lookup gives no answer, not that the message is
        // bad: the row with a blank after the closing brace is still valid JSON.
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {start + R"(,"__SHELL_INVOKE_KEY__":"k1"})", "k1"},
        {start + R"(,"__SHELL_INVOKE_KEY__":"first","__SHELL_INVOKE_KEY__":"k2"})", "k2"},
        {start + R"(,"__SHELL_INVOKE_KEY__":""})", ""},
        {start + R"(,"__SHELL_INVOKE_KEY__":"a"b"})", std::nullopt},  // escapes: decoders'
        {start + R"(,"__SHELL_INVOKE_KEY__":"k1"} )", std::nullopt},   // white space after
        {start + R"(,"__SHELL_INVOKE_KEY__": "k1"})", std::nullopt},
        {R"({"__SHELL_INVOKE_KEY__":"k1"})", std::nullopt},           // not after a member
        {start + R"(,"x":"k1"})", std::nullopt},
        {R"("})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto key = trailing_invoke_key(c.text);
        // The found key is copied into a std::string so that both sides have the same optional
        // type. The explicit std::optional is needed because a plain string and std::nullopt have
        // no common type in a conditional expression.
        EXPECT_EQ(key ? std::optional<std::string>(*key) : std::nullopt, c.key) << c.text;
        if (!key) continue;
        auto decoded = decode_bridge_message(c.text, address);
        // A text that fails to decode is let through here, as the test only demands that the two
        // keys agree whenever both exist.
        if (decoded) {
            EXPECT_EQ(decoded->invoke_key, *key) << c.text;
        }
    }
}

TEST(BridgeMessageDecoding, ConsoleErrorScriptQuotesTheMessage) {
    // The expected text is a raw literal, so its backslashes are real characters: the quotes and
    // the line break in the message come out as \" and \n. An actual line break would end the
    // script's string literal too early.
    EXPECT_EQ(console_error_script("bad \"x\"\n"), R"(console.error("bad \"x\"\n"))");
    // The byte FF cannot occur in UTF-8, so it is replaced by U+FFFD, written EF BF BD. Parser
    // messages quote the input they last read, so such bytes can turn up in a message.
    EXPECT_EQ(console_error_script("last read: '\xFF'"),
              "console.error(\"last read: '\xEF\xBF\xBD'\")");
}

}  // namespace
}  // namespace shell::bridge
