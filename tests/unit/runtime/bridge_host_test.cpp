// The road of a page call through the shell, on the fake platform: the "ipc" scheme and the
// message channel as the web view hands them over, the key check, admission and dispatch.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>

#include "shell/bridge/script_rendering.hpp"
#include "shell/runtime/shell.hpp"
#include "support/fake_platform.hpp"
#include "support/platform_ref.hpp"
#include "support/test_context.hpp"

namespace {

using shell::platform::Header;
using shell::platform::SchemeRequest;
using shell::platform::SchemeResponse;
using shell::testing::FakePlatform;

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::optional<std::string> header(const SchemeResponse& response, std::string_view name) {
    for (const auto& h : response.headers) {
        if (h.name == name) return h.value;
    }
    return std::nullopt;
}

// Runs the shell on the fake platform; `act` runs on the main thread once the window exists,
// then the loop keeps turning until every awaited answer is in (or a deadline passes).
class BridgeRun {
public:
    std::unique_ptr<FakePlatform> fake = std::make_unique<FakePlatform>();
    shell::StartupSettings settings = *shell::StartupSettings::make_default();
    const std::string key = settings.invoke_key;  // settings move into the shell

    // The handler of `scheme` of the one web view.
    shell::platform::SchemeHandler scheme(std::string_view name) {
        for (auto& attachment : webview().attributes.schemes) {
            if (attachment.scheme == name) return attachment.handler;
        }
        ADD_FAILURE() << "no scheme " << name;
        return {};
    }
    FakePlatform::WebView& webview() { return fake->webviews.begin()->second; }

    // Sends one "ipc" request; its response, when one comes, is appended to `responses`.
    void request(SchemeRequest r) {
        ++awaited;
        scheme("ipc")(std::move(r), [this](SchemeResponse response) {
            std::lock_guard lock(mutex);
            responses.push_back(std::move(response));
        });
    }

    SchemeRequest call(std::string path, std::string body = "{}", std::string invoke_key = "",
                       std::string origin = "https://app.example.com") {
        SchemeRequest r;
        r.method = "POST";
        r.uri = "ipc://localhost/" + path;
        r.headers = {{"Content-Type", "application/json"},
                     {"Shell-Callback", "11"},
                     {"Shell-Error", "12"},
                     {"Shell-Invoke-Key", invoke_key.empty() ? key : invoke_key},
                     {"Origin", origin}};
        r.body.assign(body.begin(), body.end());
        return r;
    }

    int run(std::function<void(BridgeRun&)> act, int expected_answers = -1) {
        bool acted = false;
        int idle_turns = 0;
        fake->on_idle = [this, act, &acted, &idle_turns, expected_answers](FakePlatform& p) {
            if (!acted) {
                acted = true;
                act(*this);
                return;
            }
            std::size_t have = 0;
            {
                std::lock_guard lock(mutex);
                have = responses.size();
            }
            const auto wanted = expected_answers < 0 ? awaited : expected_answers;
            // Answers from the task pool arrive a little later; give them a few idle turns.
            if (have < static_cast<std::size_t>(wanted) && ++idle_turns < 100) return;
            // A test that waits for something else (scripts evaluated) says when it is there.
            if (until && !until(*this) && std::chrono::steady_clock::now() < deadline) return;
            p.request_exit(0);
        };
        auto code = shell::Shell::build_and_run(
            std::move(settings), shell::testing::make_test_context(),
            [this](const shell::ApplicationContext&) -> shell::Result<std::unique_ptr<shell::platform::Platform>> {
                return std::make_unique<shell::testing::PlatformRef>(*fake);
            },
            shell::window::BuildKind::release);
        return code.value_or(-1);
    }

    std::mutex mutex;
    std::vector<SchemeResponse> responses;
    int awaited = 0;
    // When set, the loop also turns until it holds (or ten seconds pass).
    std::function<bool(BridgeRun&)> until;
    std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(10);
};

TEST(BridgeHost, SchemeCallsAreAnsweredByTheirFamilyOrRejectedWithTheirText) {
    struct Case {
        std::string path;
        std::string body;
        std::string origin;
        std::string response;  // Shell-Response
        std::string answer;    // the JSON body
    };
    const Case cases[] = {
        {"plugin%3Awindow%7Ctitle", "{}", "https://app.example.com", "ok", "\"Test App\""},
        {"plugin%3Awindow%7Ctitle", "{\"label\":\"main\"}", "https://app.example.com", "ok",
         "\"Test App\""},
        {"plugin%3Awindow%7Ctitle", "{\"label\":\"\"}", "https://app.example.com", "ok",
         "\"Test App\""},
        {"plugin%3Awindow%7Ctitle", "{\"label\":\"other\"}", "https://app.example.com", "error",
         "\"window not found\""},
        {"plugin%3Aapp%7Cversion", "{}", "https://app.example.com:443", "ok", "\"2.3.4\""},
        {"plugin%3Awindow%7Ctitle", "{}", "http://app.example.com", "error",
         "\"Command plugin:window|title not allowed by ACL\""},
        {"plugin%3Awindow%7Cset_title", "{}", "https://app.example.com", "error",
         "\"Command plugin:window|set_title not allowed by ACL\""},
        {"plugin%3Atray%7Cnew", "{}", "https://app.example.com", "error",
         "\"plugin tray not found\""},
        {"my_command", "{}", "https://app.example.com", "error", "\"Command my_command not found\""},
        {"plugin%3A__SHELL_CHANNEL__%7Cfetch", "{}", "https://elsewhere.example", "error",
         "\"missing channel id header\""},
    };
    BridgeRun run;
    EXPECT_EQ(run.run([&](BridgeRun& r) {
        for (const auto& c : cases) r.request(r.call(c.path, c.body, "", c.origin));
    }), 0);
    // Answers from the task pool may come in any order; match them by body.
    ASSERT_EQ(run.responses.size(), std::size(cases));
    for (const auto& c : cases) {
        const bool found = std::ranges::any_of(run.responses, [&](const SchemeResponse& r) {
            return r.status == 200 && header(r, "Shell-Response") == c.response &&
                   text_of(r.body) == c.answer &&
                   header(r, "Access-Control-Allow-Origin") == "*";
        });
        EXPECT_TRUE(found) << c.path << " " << c.body << " from " << c.origin << " -> "
                           << c.answer;
    }
}

TEST(BridgeHost, ABytesPayloadFailsACommandThatReadsArguments) {
    BridgeRun run;
    run.run([](BridgeRun& r) {
        auto request = r.call("plugin%3Awindow%7Ctitle", "\x01\x02");
        request.headers[0].value = "application/octet-stream";
        r.request(std::move(request));
    });
    ASSERT_EQ(run.responses.size(), 1u);
    EXPECT_EQ(text_of(run.responses[0].body),
              "\"invalid args `label` for command `title`: command title expected a value for "
              "key label but the IPC call used a bytes payload\"");
}

TEST(BridgeHost, AWrongInvokeKeyIsDroppedWithOneLineThatShowsNoKey) {
    BridgeRun run;
    const std::string wrong = "AAAAAAAAAAAAAAAAAAAA";
    testing::internal::CaptureStderr();
    run.run([&](BridgeRun& r) { r.request(r.call("plugin%3Awindow%7Ctitle", "{}", wrong)); }, 0);
    const auto err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(run.responses.empty());
    EXPECT_EQ(std::ranges::count(err, '\n'), 1) << err;
    EXPECT_EQ(err.find(wrong), std::string::npos);
    EXPECT_EQ(err.find(run.key), std::string::npos);
}

TEST(BridgeHost, InternalToggleMaximizeRestoresAndMaximises) {
    BridgeRun run;
    run.run([](BridgeRun& r) {
        r.request(r.call("plugin%3Awindow%7Cinternal_toggle_maximize"));
    });
    ASSERT_EQ(run.responses.size(), 1u);
    EXPECT_EQ(text_of(run.responses[0].body), "null");
    EXPECT_TRUE(run.fake->windows.begin()->second.maximized);
}

nlohmann::ordered_json channel_message(const std::string& key, const std::string& command,
                               std::uint32_t callback) {
    return nlohmann::ordered_json{{"cmd", command},
                          {"callback", callback},
                          {"error", callback + 1},
                          {"payload", nlohmann::ordered_json::object()},
                          {"options", {{"customProtocolIpcBlocked", true}}},
                          {"__SHELL_INVOKE_KEY__", key}};
}

TEST(BridgeHost, MessageChannelCallsAreAnsweredByACallbackScript) {
    BridgeRun run;
    run.run([](BridgeRun& r) {
        const auto id = r.fake->webviews.begin()->first;
        r.fake->commit_document(id, "https://app.example.com/page");
        r.fake->post_message(id, channel_message(r.key, "plugin:app|version", 21).dump());
        r.fake->post_message(id, "not json");
    }, 0);
    // Both made on the main thread, so both evaluated at once, in the order of the messages.
    const auto& scripts = run.webview().evaluated;
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0], "window.__SHELL_INTERNALS__.runCallback(21, \"2.3.4\")");
    EXPECT_EQ(scripts[1].rfind("console.error(", 0), 0u) << scripts[1];
}

// A message is credited to the document that was committed when it was posted, and its answer
// goes to that document only: an answer made at once reaches it, and once the next document
// commits, a late answer reaches nobody.
TEST(BridgeHost, MessageChannelAnswersStayWithTheCallingDocument) {
    BridgeRun run;
    run.run([](BridgeRun& r) {
        const auto id = r.fake->webviews.begin()->first;
        r.fake->commit_document(id, "https://app.example.com/");
        r.fake->post_message(id, channel_message(r.key, "plugin:app|version", 31).dump());
        // Answered from the task pool, after the reload below.
        r.fake->post_message(id, channel_message(r.key, "plugin:window|title", 41).dump());
        r.fake->commit_document(id, "https://app.example.com/");
        r.fake->post_message(id, channel_message(r.key, "plugin:app|version", 51).dump());
    }, 0);
    const auto& scripts = run.webview().evaluated;
    EXPECT_EQ(scripts, (std::vector<std::string>{
                           "window.__SHELL_INTERNALS__.runCallback(31, \"2.3.4\")",
                           "window.__SHELL_INTERNALS__.runCallback(51, \"2.3.4\")"}));
}

TEST(BridgeHost, AMessageFromAnotherOriginIsJudgedByThatOrigin) {
    BridgeRun run;
    run.run([](BridgeRun& r) {
        const auto id = r.fake->webviews.begin()->first;
        r.fake->commit_document(id, "https://elsewhere.example.net/");
        r.fake->post_message(id, channel_message(r.key, "plugin:app|version", 61).dump());
    }, 0);
    const auto& scripts = run.webview().evaluated;
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], "window.__SHELL_INTERNALS__.runCallback(62, "
                          "\"Command plugin:app|version not allowed by ACL\")");
}

// Before any body is read: a wrong key is closed as a failed load, a head that does not
// decode is answered, and a good one goes on to its body.
TEST(BridgeHost, TheHeadIsJudgedBeforeTheBody) {
    BridgeRun run;
    std::vector<shell::platform::HeadVerdict> verdicts;
    testing::internal::CaptureStderr();
    run.run([&](BridgeRun& r) {
        shell::platform::SchemeHeadScreen screen;
        for (auto& attachment : r.webview().attributes.schemes)
            if (attachment.scheme == "ipc") screen = attachment.screen_head;
        ASSERT_TRUE(screen);
        verdicts.push_back(screen(r.call("plugin%3Aapp%7Cversion", "", "AAAAAAAAAAAAAAAAAAAA")));
        auto no_origin = r.call("plugin%3Aapp%7Cversion", "");
        no_origin.headers.pop_back();
        verdicts.push_back(screen(no_origin));
        verdicts.push_back(screen(r.call("plugin%3Aapp%7Cversion", "")));
    }, 0);
    (void)testing::internal::GetCapturedStderr();
    ASSERT_EQ(verdicts.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<shell::platform::FailedLoad>(verdicts[0]));
    ASSERT_TRUE(std::holds_alternative<SchemeResponse>(verdicts[1]));
    EXPECT_EQ(text_of(std::get<SchemeResponse>(verdicts[1]).body), "missing Origin header");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(verdicts[2]));
}

// A large call is decoded on the task pool; calls after it wait, so they are still admitted
// (and, on the message channel, answered) in the order they arrived.
TEST(BridgeHost, LargeCallsDecodedElsewhereKeepTheirPlace) {
    BridgeRun run;
    run.until = [](BridgeRun& r) { return r.webview().evaluated.size() >= 2; };
    run.run([](BridgeRun& r) {
        const auto id = r.fake->webviews.begin()->first;
        r.fake->commit_document(id, "https://app.example.com/");
        auto large = channel_message(r.key, "plugin:app|version", 71);
        large["payload"] = {{"pad", std::string(100'000, 'x')}, {"bytes", std::vector<int>(5000, 7)}};
        r.fake->post_message(id, large.dump());
        r.fake->post_message(id, channel_message(r.key, "plugin:app|version", 81).dump());
    }, 0);
    EXPECT_EQ(run.webview().evaluated,
              (std::vector<std::string>{"window.__SHELL_INTERNALS__.runCallback(71, \"2.3.4\")",
                                        "window.__SHELL_INTERNALS__.runCallback(81, \"2.3.4\")"}));
}

TEST(BridgeHost, TheWebViewGetsItsScriptsAndSchemesInOrder) {
    BridgeRun run;
    run.run([](BridgeRun&) {}, 0);
    const auto& attributes = run.webview().attributes;
    ASSERT_EQ(attributes.schemes.size(), 2u);
    EXPECT_EQ(attributes.schemes[0].scheme, "shell");
    EXPECT_EQ(attributes.schemes[1].scheme, "ipc");
    EXPECT_FALSE(attributes.scripts.empty());
    for (const auto& script : attributes.scripts) EXPECT_TRUE(script.main_frame_only);
    EXPECT_TRUE(attributes.script_message);
    // The message handler is seen only by the bridge's world, whose one script comes first.
    EXPECT_EQ(attributes.message_handler_world, shell::bridge::bridge_world_name);
    EXPECT_EQ(attributes.scripts.front().world, shell::bridge::bridge_world_name);
}

}  // namespace
