/*
 * Starts from one well-formed request and changes a single aspect at a time, then checks how the
 * request is answered or decoded. The method is tested by itself through method_response; the
 * other requests go through decode_bridge_request, which gives a call or an error, or through
 * screen_bridge_request, which gives a call or a finished error response. The failure table runs
 * both on the same request and demands the same message from each. It also fixes the order in
 * which problems are reported, so moving a check in the decoder can break it.
 */
#include "shell/bridge/request_decoding.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace shell::bridge {
namespace {

using platform::Header;
using platform::SchemeRequest;
using platform::SchemeResponse;

// Copies the whole view, NUL bytes included, so a body with an embedded NUL needs a view of
// explicit length. Characters above 7F become the byte values 128 to 255.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}
std::string text(const std::vector<std::uint8_t>& data) {
    return {data.begin(), data.end()};
}

// The baseline that must decode without error, returned by value so that a test can edit its own
// copy. The two ids differ, 11 and 12, so a decoder that swapped them would be noticed. In the
// path, %3A stands for a colon and %7C for a vertical bar.
SchemeRequest valid_request() {
    SchemeRequest request;
    request.method = "POST";
    request.uri = "ipc://localhost/plugin%3Awindow%7Ctitle";
    request.headers = {{"Content-Type", "application/json"},
                       {"Shell-Callback", "11"},
                       {"Shell-Error", "12"},
                       {"Shell-Invoke-Key", "the-key"},
                       {"Origin", "http://localhost:3000"},
                       {"Accept", "*/*"}};
    request.body = bytes("{}");
    return request;
}

// Replaces the value of the first header with exactly this spelling, keeping its place in the
// list, or appends a new one. The comparison is case-sensitive, unlike the decoder's lookup, so
// use the spelling from valid_request; another one would add a second header.
void set_header(SchemeRequest& request, std::string_view name, std::string value) {
    for (auto& header : request.headers) {
        if (header.name == name) {
            header.value = std::move(value);
            return;
        }
    }
    request.headers.push_back({std::string(name), std::move(value)});
}

// Drops each header with exactly this spelling and does nothing when there is none, so a misspelt
// name would leave the request valid.
void remove_header(SchemeRequest& request, std::string_view name) {
    std::erase_if(request.headers, [&](const Header& header) { return header.name == name; });
}

// Expected on refusals as well as on successes: without the first header a browser hides a
// cross-origin response from the page, and without the second a script cannot read Shell-Response.
void expect_cors_headers(const SchemeResponse& response) {
    EXPECT_THAT(response.headers, ::testing::Contains(Header{"Access-Control-Allow-Origin", "*"}));
    EXPECT_THAT(response.headers,
                ::testing::Contains(Header{"Access-Control-Expose-Headers", "Shell-Response"}));
}

TEST(BridgeRequestMethod, OptionsIsAllowedAndOtherMethodsButPostAreRefused) {
    // method_response gives a response when the method alone settles the request and an empty
    // optional when decoding should go on, which is the case for POST.
    auto request = valid_request();
    request.method = "OPTIONS";
    auto options = method_response(request);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->status, 200);
    EXPECT_TRUE(options->body.empty());
    EXPECT_THAT(options->headers, ::testing::Contains(Header{"Access-Control-Allow-Headers", "*"}));
    expect_cors_headers(*options);

    // The lower-case "post" is in the list because methods are compared with their case, so it is
    // refused like any other unknown method.
    for (std::string method : {"GET", "PUT", "DELETE", "post", ""}) {
        request.method = method;
        auto refused = method_response(request);
        ASSERT_TRUE(refused) << method;
        EXPECT_EQ(refused->status, 405);
        EXPECT_EQ(text(refused->body), "only POST and OPTIONS are allowed");
        EXPECT_THAT(refused->headers, ::testing::Contains(Header{"Content-Type", "text/plain"}));
        expect_cors_headers(*refused);
    }

    request.method = "POST";
    EXPECT_FALSE(method_response(request));
}

TEST(BridgeRequestDecoding, DecodesAValidCall) {
    auto call = decode_bridge_request(valid_request());
    ASSERT_TRUE(call) << call.error().message;
    // The command is the path without its leading slash, percent-decoded: plugin%3Awindow%7Ctitle
    // becomes plugin:window|title.
    EXPECT_EQ(call->command, "plugin:window|title");
    EXPECT_EQ(call->callback, 11U);
    EXPECT_EQ(call->error, 12U);
    EXPECT_EQ(call->invoke_key, "the-key");
    // The Origin header has no path, but parsing it as a URL adds the root path, hence the slash
    // at the end.
    EXPECT_EQ(call->page_address.href(), "http://localhost:3000/");
    EXPECT_EQ(std::get<nlohmann::ordered_json>(call->body), nlohmann::ordered_json::object());
    // The headers are passed on whole and in order, including the ones the decoder has already
    // read, such as the ids and the key.
    EXPECT_EQ(call->headers, valid_request().headers);
}

// One broken request: change edits a fresh valid request in place, and message is the full error
// text, not just its start.
struct FailureCase {
    std::string name;
    std::function<void(SchemeRequest&)> change;
    std::string message;
};

TEST(BridgeRequestDecoding, FailsWithTheFirstProblemInDecodingOrder) {
    // Makes the change function for a given Shell-Callback value. The value is captured by copy
    // because the returned lambda outlives this call.
    auto callback = [](std::string value) {
        return [value](SchemeRequest& r) { set_header(r, "Shell-Callback", value); };
    };
    const std::string callback_numeric = "Shell-Callback header value must be a numeric string";
    // The rows with two faults at the end fix the order: syntax of the content type, key, origin,
    // callback, error, then body. Among the ids, 4294967296 is 2^32, one too large, and a lone or
    // doubled plus is refused although a single leading one is allowed.
    const FailureCase cases[] = {
        {"no origin", [](auto& r) { remove_header(r, "Origin"); }, "missing Origin header"},
        {"origin not ascii", [](auto& r) { set_header(r, "Origin", "http://h\xC3\xA9.example"); },
         "Origin header value must be a string"},
        {"opaque origin", [](auto& r) { set_header(r, "Origin", "null"); },
         "Origin header is not a valid URL"},
        {"relative origin", [](auto& r) { set_header(r, "Origin", "/path"); },
         "Origin header is not a valid URL"},
        {"no key", [](auto& r) { remove_header(r, "Shell-Invoke-Key"); },
         "missing Shell-Invoke-Key header"},
        {"key not ascii", [](auto& r) { set_header(r, "Shell-Invoke-Key", "k\x01"); },
         "Shell-Invoke-Key header value must be a string"},
        {"no callback", [](auto& r) { remove_header(r, "Shell-Callback"); },
         "missing Shell-Callback header"},
        {"callback not ascii", callback("1\x80"), "Shell-Callback header value must be a string"},
        {"callback -1", callback("-1"), callback_numeric},
        {"callback 2^32", callback("4294967296"), callback_numeric},
        {"callback lone plus", callback("+"), callback_numeric},
        {"callback empty", callback(""), callback_numeric},
        {"callback double plus", callback("++1"), callback_numeric},
        {"callback spaced", callback(" 1"), callback_numeric},
        {"callback hex", callback("0x1"), callback_numeric},
        {"callback fraction", callback("1.0"), callback_numeric},
        {"error -1", [](auto& r) { set_header(r, "Shell-Error", "-1"); },
         "Shell-Error header value must be a numeric string"},
        {"no error", [](auto& r) { remove_header(r, "Shell-Error"); },
         "missing Shell-Error header"},
        {"text/plain", [](auto& r) { set_header(r, "Content-Type", "text/plain"); },
         "content type text/plain is not implemented"},
        {"other type as written",
         [](auto& r) { set_header(r, "Content-Type", "Text/HTML ;charset=x"); },
         "content type Text/HTML ;charset=x is not implemented"},
        {"unparsable type", [](auto& r) { set_header(r, "Content-Type", "json"); },
         "unknown content type"},
        {"empty type", [](auto& r) { set_header(r, "Content-Type", ""); }, "unknown content type"},
        {"type before key",
         [](auto& r) {
             // The space makes this type unparsable, and the key is removed too. The type is
             // reported, so it is parsed before the key is looked up.
             set_header(r, "Content-Type", "a b/c");
             remove_header(r, "Shell-Invoke-Key");
         },
         "unknown content type"},
        {"key before origin",
         [](auto& r) {
             remove_header(r, "Shell-Invoke-Key");
             remove_header(r, "Origin");
         },
         "missing Shell-Invoke-Key header"},
        {"origin before callback",
         [](auto& r) {
             remove_header(r, "Origin");
             set_header(r, "Shell-Callback", "x");
         },
         "missing Origin header"},
        {"callback before error",
         [](auto& r) {
             set_header(r, "Shell-Callback", "x");
             remove_header(r, "Shell-Error");
         },
         callback_numeric},
        {"error before body",
         [](auto& r) {
             remove_header(r, "Shell-Error");
             // text/plain parses well and is refused only when the body is decoded, so the missing
             // Shell-Error is reported first. An unparsable type would have won here.
             set_header(r, "Content-Type", "text/plain");
         },
         "missing Shell-Error header"},
    };
    for (const auto& c : cases) {
        // A new request for each row keeps one row's edits out of the next.
        auto request = valid_request();
        c.change(request);
        auto call = decode_bridge_request(request);
        ASSERT_FALSE(call) << c.name;
        EXPECT_EQ(call.error().message, c.message) << c.name;

        // The same request goes through the screening step, which must turn the error into a
        // response. std::get throws if it produced a call instead.
        auto response = std::get<SchemeResponse>(screen_bridge_request(request));
        EXPECT_EQ(response.status, 500) << c.name;
        EXPECT_EQ(text(response.body), c.message) << c.name;
        EXPECT_THAT(response.headers, ::testing::Contains(Header{"Content-Type", "text/plain"}));
        // Matches on the header's name with any value. The same word also occurs as the value of
        // Access-Control-Expose-Headers, which must not count here.
        EXPECT_THAT(
            response.headers,
            ::testing::Not(::testing::Contains(::testing::Field(&Header::name, "Shell-Response"))));
        expect_cors_headers(response);
    }
}

TEST(BridgeRequestDecoding, InvalidJsonBodyFailsWithTheParserMessage) {
    auto request = valid_request();
    request.body = bytes("{\"a\":");
    auto call = decode_bridge_request(request);
    ASSERT_FALSE(call);
    EXPECT_THAT(call.error().message, ::testing::StartsWith("[json.exception.parse_error.101]"));

    // The length is given because the literal contains a NUL: {} and the NUL take 3 bytes and
    // {"more":1} takes 10, 13 together. The message counts bytes from 1, so the NUL at index 2 is
    // byte 3.
    request.body = bytes(std::string_view("{}\0{\"more\":1}", 13));
    call = decode_bridge_request(request);
    ASSERT_FALSE(call);
    EXPECT_EQ(call.error().message, "invalid JSON: unexpected NUL byte at byte 3");
}

TEST(BridgeRequestDecoding, AcceptsWhatTheRulesAllow) {
    struct Case {
        std::string name;
        std::function<void(SchemeRequest&)> change;
        // Receives the decoded call and checks only what the row's change affects.
        std::function<void(const BridgeCall&)> check;
    };
    const Case cases[] = {
        {"plus seven", [](auto& r) { set_header(r, "Shell-Callback", "+7"); },
         [](const auto& c) { EXPECT_EQ(c.callback, 7U); }},
        {"largest id", [](auto& r) { set_header(r, "Shell-Error", "4294967295"); },
         [](const auto& c) { EXPECT_EQ(c.error, 4294967295U); }},
        {"leading zeros", [](auto& r) { set_header(r, "Shell-Callback", "007"); },
         [](const auto& c) { EXPECT_EQ(c.callback, 7U); }},
        {"names in any case",
         [](auto& r) {
             for (auto& h : r.headers) {
                 // Lower-cases the names alone, leaving the values as they are, to show that the
                 // decoder finds its headers in any case.
                 for (auto& ch : h.name) ch = static_cast<char>(std::tolower(ch));
             }
         },
         [](const auto& c) { EXPECT_EQ(c.callback, 11U); }},
        {"no content type is binary",
         [](auto& r) {
             remove_header(r, "Content-Type");
             // Includes 0 and 255 to show that a binary body is passed on byte for byte, with no
             // text decoding or stop at a NUL.
             r.body = {0, 1, 255};
         },
         [](const auto& c) {
             // The parentheses around the expected vector keep the preprocessor from taking the
             // commas in its braces as separators between macro arguments.
             EXPECT_EQ(std::get<std::vector<std::uint8_t>>(c.body),
                       (std::vector<std::uint8_t>{0, 1, 255}));
         }},
        {"non-ascii content type is binary",
         [](auto& r) { set_header(r, "Content-Type", "text/pl\xC3\xA4in"); },
         [](const auto& c) {
             // A content type with non-ASCII characters is treated as if it were absent, so the
             // body stays binary. An ASCII type that is merely unsupported, such as text/plain, is
             // refused instead.
             EXPECT_EQ(std::get<std::vector<std::uint8_t>>(c.body), bytes("{}"));
         }},
        {"octet-stream", [](auto& r) { set_header(r, "Content-Type", "application/octet-stream"); },
         [](const auto& c) {
             EXPECT_EQ(std::get<std::vector<std::uint8_t>>(c.body), bytes("{}"));
         }},
        {"empty json body is an empty object", [](auto& r) { r.body.clear(); },
         [](const auto& c) {
             // With a JSON content type an empty body stands for {}, although empty text by itself
             // is not valid JSON.
             EXPECT_EQ(std::get<nlohmann::ordered_json>(c.body), nlohmann::ordered_json::object());
         }},
        {"json body", [](auto& r) { r.body = bytes(R"({"value": [1, "two", null]})"); },
         [](const auto& c) {
             EXPECT_EQ(std::get<nlohmann::ordered_json>(c.body),
                       nlohmann::ordered_json::parse(R"({"value":[1,"two",null]})"));
         }},
        {"json with parameters and capitals",
         [](auto& r) {
             // The leading space, the capitals and the charset parameter must all be ignored when
             // the type is recognised as JSON.
             set_header(r, "Content-Type", " Application/JSON; charset=utf-8");
             r.body = bytes("[1]");
         },
         [](const auto& c) { EXPECT_EQ(std::get<nlohmann::ordered_json>(c.body), nlohmann::ordered_json{1}); }},
        {"query ignored", [](auto& r) { r.uri = "ipc://localhost/plugin%3Aapp%7Cversion?x=%41"; },
         [](const auto& c) { EXPECT_EQ(c.command, "plugin:app|version"); }},
        {"root path", [](auto& r) { r.uri = "ipc://localhost/"; },
         [](const auto& c) { EXPECT_EQ(c.command, ""); }},
        {"invalid utf-8 replaced", [](auto& r) { r.uri = "ipc://localhost/a%FFb%C3"; },
         [](const auto& c) {
             // Each invalid sequence becomes one U+FFFD: a%FFb%C3 gives a, the replacement, b, the
             // replacement. The literal is split before b because b is a hex digit and would
             // otherwise be read as part of the escape \xBD.
             EXPECT_EQ(c.command,
                       "a\xEF\xBF\xBD"
                       "b\xEF\xBF\xBD");
         }},
        {"encoded utf-8 kept", [](auto& r) { r.uri = "ipc://localhost/%C3%A9%2F"; },
         [](const auto& c) { EXPECT_EQ(c.command, "\xC3\xA9/"); }},
        {"remote origin", [](auto& r) { set_header(r, "Origin", "https://example.com"); },
         [](const auto& c) { EXPECT_EQ(c.page_address.href(), "https://example.com/"); }},
    };
    for (const auto& c : cases) {
        auto request = valid_request();
        c.change(request);
        auto screened = screen_bridge_request(request);
        // The text after << is evaluated only when the assertion fails. That matters because
        // reading the response out of a variant that holds a call would throw.
        ASSERT_TRUE(std::holds_alternative<BridgeCall>(screened))
            << c.name << ": " << text(std::get<SchemeResponse>(screened).body);
        // The checks do not know which row they belong to; the trace adds its name to their
        // failure output.
        SCOPED_TRACE(c.name);
        c.check(std::get<BridgeCall>(screened));
    }
}

TEST(BridgeRequestDecoding, DeepJsonIsRefusedWithoutCrashing) {
    auto request = valid_request();
    // Without closing brackets the text is incomplete, so the parser's error is expected and not
    // the depth message, even at 100000 levels.
    const std::string open(100000, '[');
    request.body = bytes(open);
    auto unclosed = decode_bridge_request(request);
    ASSERT_FALSE(unclosed);
    EXPECT_THAT(unclosed.error().message, ::testing::StartsWith("[json.exception.parse_error"));

    // Now the brackets balance and the JSON is valid, so only the depth rule can refuse it.
    request.body = bytes(open + std::string(100000, ']'));
    auto closed = decode_bridge_request(request);
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().message, "JSON value nested deeper than 1000 levels");

    // Exactly 1000 levels are still accepted; the limit applies from 1001 on.
    request.body = bytes(std::string(1000, '[') + std::string(1000, ']'));
    EXPECT_TRUE(decode_bridge_request(request));
}

TEST(BridgeRequestDecoding, MissingWebViewResponse) {
    // Takes no request, so the answer is the same whatever the page sent. It has the same form as
    // a decoding error: status 500, plain text and the CORS headers.
    auto response = webview_not_found_response();
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(text(response.body), "failed to acquire webview reference");
    EXPECT_THAT(response.headers, ::testing::Contains(Header{"Content-Type", "text/plain"}));
    expect_cors_headers(response);
}

}  // namespace
}  // namespace shell::bridge
