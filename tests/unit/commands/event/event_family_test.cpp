/*
 * Checks how event commands are read from JSON arguments and handed to the page-events service.
 * Each test gives call_command an EventFamily, stub services, a command name and arguments, and
 * gets the answer back as "ok: " or "error: " text. The stub records the calls it receives and
 * returns a result set beforehand, so a test can compare both the page's answer and what reached
 * the service. Arguments are read one after another and a failure stops the command before the
 * service is called.
 */
#include "shell/commands/event/event_family.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stub_services.hpp"

namespace {

using shell::testing::StubServices;

// One command and both of its visible effects: the text the page gets and the call the stub
// recorded.
struct Case {
    std::string command;
    std::string arguments;
    std::string answer;
    std::string recorded;  // the page-events call it made, if any
};

const std::string kNameDetail =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
const std::string kUnknownKind =
    "unknown variant `Tray`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, "
    "`WebviewWindow`";

TEST(EventFamily, ArgumentsAreReadInOrderAndHandedToThePageEvents) {
    // The reading order differs by command: listen reads event, target, handler, while emit_to
    // reads target before event. The Tray cases hold a second bad argument to prove this, since
    // only the target is reported. A missing payload becomes null, and an empty event name is
    // accepted.
    const std::vector<Case> cases = {
        {"listen", R"({"event":"ev","target":{"kind":"Webview","label":"main"},"handler":7})",
         "ok: 12", R"(listen main "ev" {"kind":"Webview","label":"main"} 7)"},
        {"unlisten", R"({"event":"ev","eventId":3})", "ok: null", R"(unlisten "ev" 3)"},
        {"emit", R"({"event":"shell://x"})", "ok: null", R"(emit "shell://x" null)"},
        {"emit", R"({"event":"","payload":{"a":[1,"b"]}})", "ok: null", R"(emit "" {"a":[1,"b"]})"},
        {"emit_to", R"({"target":{"kind":"App"},"event":"ev","payload":null})", "ok: null",
         R"(emit_to {"kind":"App"} "ev" null)"},
        // Failures, each at the first argument that fails.
        {"listen", R"({"event":"a b"})",
         "error: invalid args `event` for command `listen`: " + kNameDetail, ""},
        {"listen", R"({"event":"ev","handler":1})",
         "error: invalid args `target` for command `listen`: command listen missing required key "
         "target",
         ""},
        {"listen", R"({"event":"ev","target":{"kind":"Tray"},"handler":-1})",
         "error: invalid args `target` for command `listen`: " + kUnknownKind, ""},
        {"listen", R"({"event":"ev","target":{"kind":"Any"},"handler":4294967296})",
         "error: invalid args `handler` for command `listen`: invalid value: integer `4294967296`, "
         "expected u32",
         ""},
        {"unlisten", R"({"event":"ev"})",
         "error: invalid args `eventId` for command `unlisten`: command unlisten missing required "
         "key eventId",
         ""},
        {"emit", R"({"event":7})",
         "error: invalid args `event` for command `emit`: invalid type: integer `7`, expected a "
         "string",
         ""},
        {"emit_to", R"({"target":{"kind":"Tray"},"event":"a b"})",
         "error: invalid args `target` for command `emit_to`: " + kUnknownKind, ""},
        {"emit_to", R"({"target":{"kind":"Any"},"event":"a.b"})",
         "error: invalid args `event` for command `emit_to`: " + kNameDetail, ""},
    };
    for (const auto& c : cases) {
        // New services for each case, so the recorded calls belong to that case alone.
        StubServices services;
        // The registration's number; a successful listen answers with it as "ok: 12".
        services.events.listen_result = 12;
        shell::EventFamily family;
        EXPECT_EQ(shell::testing::call_command(family, services, c.command,
                                               nlohmann::ordered_json::parse(c.arguments)),
                  c.answer)
            << c.command << " " << c.arguments;
        // An empty expectation means no recorded call at all, not one call with empty text.
        EXPECT_EQ(services.events.calls,
                  c.recorded.empty() ? std::vector<std::string>{} : std::vector{c.recorded})
            << c.command << " " << c.arguments;
    }
}

TEST(EventFamily, ARegistrationThatFailsIsTheCallsFailure) {
    StubServices services;
    // The arguments are valid here, so the service's message reaches the page as it is, without
    // the "invalid args" prefix.
    services.events.listen_result = shell::fail("webview not found");
    shell::EventFamily family;
    EXPECT_EQ(shell::testing::call_command(
                  family, services, "listen",
                  nlohmann::ordered_json::parse(R"({"event":"ev","target":{"kind":"Any"},"handler":1})")),
              "error: webview not found");
}

}  // namespace
