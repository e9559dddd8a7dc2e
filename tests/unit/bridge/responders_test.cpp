/*
 * Checks how the outcome of a page's call becomes an answer and how a responder delivers it at
 * most once. One path renders an outcome as a scheme response with headers and body, the other as
 * a script that runs one of two page callbacks. CallResponder passes an outcome to a sink
 * function, and its copies share one answered state, so the first respond wins and later ones
 * return false. The last test joins these pieces by sending outcomes through both transports and
 * reading what the sinks collected.
 */
#include "shell/bridge/responders.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace shell::bridge {
namespace {

using platform::Header;
using ::testing::ElementsAre;

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(SchemeAnswer, CarriesVerdictTypeAndBody) {
    struct Case {
        CallOutcome outcome;
        std::string verdict, type;
        std::vector<std::uint8_t> body;
    };
    const Case cases[] = {
        {JsonSuccess{R"("TALVESCO")"}, "ok", "application/json", bytes(R"("TALVESCO")")},
        {RawSuccess{{0, 7, 255}}, "ok", "application/octet-stream", {0, 7, 255}},
        {CallFailure{"Command plugin:window|set_title not allowed by ACL"}, "error",
         "application/json", bytes(R"("Command plugin:window|set_title not allowed by ACL")")},
        {CallFailure{nlohmann::ordered_json{{"code", 1}}}, "error", "application/json",
         bytes(R"({"code":1})")},
    };
    for (const auto& c : cases) {
        auto response = scheme_answer(c.outcome);
        // A failed call is still status 200; the page learns the verdict from the Shell-Response
        // header, which therefore has to be exposed.
        EXPECT_EQ(response.status, 200);
        EXPECT_THAT(
            response.headers,
            ElementsAre(Header{"Access-Control-Allow-Origin", "*"},
                        Header{"Access-Control-Expose-Headers", "Shell-Response"},
                        Header{"Shell-Response", c.verdict}, Header{"Content-Type", c.type}));
        EXPECT_EQ(response.body, c.body);
    }
}

TEST(MessageAnswerScript, RoutesEachOutcomeToItsCallback) {
    EXPECT_EQ(message_answer_script(JsonSuccess{R"({"a":1})"}, 1, 2),
              R"(window.__SHELL_INTERNALS__.runCallback(1, {"a":1}))");
    // Raw bytes become unsigned decimal numbers, so 128 and 255 must not come out negative.
    EXPECT_EQ(message_answer_script(RawSuccess{{0, 128, 255}}, 1, 2),
              "window.__SHELL_INTERNALS__.runCallback(1, [0,128,255])");
    EXPECT_EQ(message_answer_script(RawSuccess{}, 1, 2),
              "window.__SHELL_INTERNALS__.runCallback(1, [])");
    EXPECT_EQ(message_answer_script(CallFailure{"plugin tray not found"}, 1, 2),
              R"(window.__SHELL_INTERNALS__.runCallback(2, "plugin tray not found"))");
    // A success whose text is not JSON reaches the error callback with the parser's message.
    EXPECT_THAT(
        message_answer_script(JsonSuccess{"{oops"}, 1, 2),
        ::testing::StartsWith(
            R"(window.__SHELL_INTERNALS__.runCallback(2, "[json.exception.parse_error.101])"));
}

TEST(CallResponder, AnswersOnceAcrossCopiesAndThreads) {
    std::atomic<int> deliveries = 0;
    CallResponder responder([&](CallOutcome) { ++deliveries; });
    std::vector<std::jthread> threads;
    std::atomic<int> delivered_here = 0;
    for (int i = 0; i < 8; ++i) {
        // The lambda is not mutable, so respond has to work on a const copy.
        threads.emplace_back([copy = responder, &delivered_here] {
            if (copy.respond(JsonSuccess{"null"})) ++delivered_here;
        });
    }
    // Destroying the jthreads joins them, so both counters are final before they are read.
    threads.clear();
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(delivered_here, 1);
    // The original sees the answer given through a copy. A default-made responder has nowhere to
    // deliver, so it reports false too.
    EXPECT_FALSE(responder.respond(JsonSuccess{"null"}));
    EXPECT_FALSE(CallResponder().respond(JsonSuccess{"null"}));
}

TEST(CallResponder, TransportResponderesDeliverThroughTheirSinks) {
    std::vector<platform::SchemeResponse> finished;
    auto scheme = scheme_responder([&](platform::SchemeResponse r) { finished.push_back(r); });
    scheme.respond(RawSuccess{{1}});
    scheme.respond(RawSuccess{{2}});
    ASSERT_EQ(finished.size(), 1U);
    EXPECT_EQ(finished[0].body, std::vector<std::uint8_t>{1});

    std::vector<std::string> posted;
    // Callback 5 takes successes and 6 takes errors, so this failure must name 6.
    auto message = message_responder(5, 6, [&](std::string script) { posted.push_back(script); });
    message.respond(CallFailure{"no"});
    message.respond(CallFailure{"again"});
    EXPECT_THAT(posted, ElementsAre(R"(window.__SHELL_INTERNALS__.runCallback(6, "no"))"));
}

}  // namespace
}  // namespace shell::bridge
