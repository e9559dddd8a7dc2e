// Windows and web views that a page creates at run time, through the real shell on the fake
// platform: they are made on the path of the main window (scripts, schemes, the bridge) and
// a label that is taken is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "shell/runtime/shell.hpp"
#include "support/fake_platform.hpp"
#include "support/platform_ref.hpp"
#include "support/test_context.hpp"

namespace {

using shell::platform::SchemeRequest;
using shell::platform::SchemeResponse;
using shell::testing::FakePlatform;

// The test context with the creating commands granted to every window.
shell::ApplicationContext context_granting_creation() {
    auto context = shell::testing::make_test_context();
    shell::ResolvedAccess access;
    for (const char* command :
         {"plugin:window|create", "plugin:webview|create_webview", "plugin:window|title",
          "plugin:webview|get_all_webviews"}) {
        shell::CommandGrant grant;
        grant.window_patterns.push_back(*shell::GlobPattern::compile("*"));
        access.allowed_commands[command].push_back(grant);
    }
    context.authority = shell::AccessAuthority({}, std::move(access));
    return context;
}

class CreationRun {
public:
    std::unique_ptr<FakePlatform> fake = std::make_unique<FakePlatform>();
    shell::StartupSettings settings = *shell::StartupSettings::make_default();
    const std::string key = settings.invoke_key;
    std::mutex mutex;
    std::map<std::string, std::string> answers;  // by request name: the response body
    std::size_t awaited = 0;

    // The web view that loads `address`.
    FakePlatform::WebView* webview_at(const std::string& address) {
        for (auto& [id, webview] : fake->webviews)
            if (webview.attributes.url == address) return &webview;
        return nullptr;
    }

    // Posts a call on the "ipc" scheme of the web view at `address`; its answer goes to
    // answers[name].
    void call(const std::string& name, const std::string& address, const std::string& command,
              const std::string& body) {
        auto* webview = webview_at(address);
        ASSERT_NE(webview, nullptr) << address;
        for (auto& scheme : webview->attributes.schemes) {
            if (scheme.scheme != "ipc") continue;
            SchemeRequest request;
            request.method = "POST";
            request.uri = "ipc://localhost/" + command;
            request.headers = {{"Content-Type", "application/json"}, {"Shell-Callback", "1"},
                               {"Shell-Error", "2"}, {"Shell-Invoke-Key", key},
                               {"Origin", "https://app.example.com"}};
            request.body.assign(body.begin(), body.end());
            ++awaited;
            scheme.handler(std::move(request), [this, name](SchemeResponse response) {
                std::lock_guard lock(mutex);
                answers[name] = std::string(response.body.begin(), response.body.end());
            });
        }
    }

    // Runs `stages` one after another on the main thread, each once the answers of the one
    // before are in.
    void run(std::vector<std::function<void(CreationRun&)>> stages) {
        std::size_t next = 0;
        int idle_turns = 0;
        fake->on_idle = [&](FakePlatform& p) {
            std::size_t have = 0;
            {
                std::lock_guard lock(mutex);
                have = answers.size();
            }
            if (have < awaited && ++idle_turns < 200) return;
            if (next == stages.size()) return p.request_exit(0);
            stages[next++](*this);
        };
        auto code = shell::Shell::build_and_run(
            std::move(settings), context_granting_creation(),
            [this](const shell::ApplicationContext&)
                -> shell::Result<std::unique_ptr<shell::platform::Platform>> {
                return std::make_unique<shell::testing::PlatformRef>(*fake);
            },
            shell::window::BuildKind::release);
        EXPECT_EQ(code.value_or(-1), 0);
    }
};

TEST(RuntimeWindows, AreMadeLikeTheMainWindowAndAnswerThroughTheirOwnBridge) {
    CreationRun run;
    const std::string main = "https://app.example.com/";
    const std::string second = "https://app.example.com/second.html";
    run.run({
        [&](CreationRun& r) {
            r.call("create", main, "plugin%3Awindow%7Ccreate",
                   R"({"options":{"label":"second","title":"Second","url":"second.html"}})");
            r.call("duplicate", main, "plugin%3Awindow%7Ccreate",
                   R"({"options":{"title":"Another main"}})");
        },
        // A stage of its own: calls of one stage run side by side, and the listing below
        // shows the web views in the order they were made.
        [&](CreationRun& r) {
            r.call("side", main, "plugin%3Awebview%7Ccreate_webview",
                   R"({"options":{"label":"side","url":"side.html","x":5,"y":6,"width":100,"height":50}})");
        },
        [&](CreationRun& r) {
            r.call("title", second, "plugin%3Awindow%7Ctitle", "{}");
            r.call("webviews", second, "plugin%3Awebview%7Cget_all_webviews", "{}");
        },
    });
    EXPECT_EQ(run.answers["create"], "null");
    EXPECT_EQ(run.answers["duplicate"], R"("a window with the label `main` already exists")");
    EXPECT_EQ(run.answers["side"], "null");
    EXPECT_EQ(run.answers["title"], R"("Second")");
    EXPECT_EQ(run.answers["webviews"],
              R"([{"window_label":"main","label":"main"},{"window_label":"second","label":"second"},)"
              R"({"window_label":"main","label":"side"}])");

    // The new web views got what the main one got: page scripts, the own scheme and "ipc",
    // the message handler; the one made in a window sits where its definition says.
    const auto& first = run.webview_at(main)->attributes;
    for (const std::string& address : {second, std::string("https://app.example.com/side.html")}) {
        SCOPED_TRACE(address);
        auto* webview = run.webview_at(address);
        ASSERT_NE(webview, nullptr);
        const auto& attributes = webview->attributes;
        EXPECT_EQ(attributes.scripts.size(), first.scripts.size());
        ASSERT_EQ(attributes.schemes.size(), 2u);
        EXPECT_EQ(attributes.schemes[0].scheme, "shell");
        EXPECT_EQ(attributes.schemes[1].scheme, "ipc");
        EXPECT_TRUE(attributes.script_message);
        EXPECT_TRUE(attributes.decide_navigation);
    }
    const auto& side = run.webview_at("https://app.example.com/side.html")->attributes;
    ASSERT_TRUE(side.bounds);
    EXPECT_EQ(*side.bounds, (shell::platform::LogicalRect{{5, 6}, {100, 50}}));
    EXPECT_EQ(run.fake->window_titled("Second").has_value(), true);
    EXPECT_FALSE(run.fake->window_titled("Another main"));
}

TEST(RuntimeWindows, ADefinitionWhoseAddressFailsMakesNoWindow) {
    CreationRun run;
    const std::string main = "https://app.example.com/";
    run.run({
        [&](CreationRun& r) {
            r.call("data", main, "plugin%3Awindow%7Ccreate",
                   R"({"options":{"label":"data","title":"Data","url":"data:text/html,hello"}})");
        },
    });
    EXPECT_EQ(run.answers["data"], R"("invalid window address: data URLs are not supported")");
    // Not made and then destroyed: never asked for.
    EXPECT_EQ(std::ranges::count(run.fake->calls, std::string("create_window Data")), 0);
    EXPECT_EQ(std::ranges::count(run.fake->calls, std::string("destroy_window")), 0);
}

}  // namespace
