#include "shell/runtime/shell.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "support/fake_platform.hpp"
#include "support/platform_ref.hpp"
#include "support/test_context.hpp"

namespace {

using shell::testing::FakePlatform;
using shell::testing::make_test_context;

// Runs the shell on a fake platform; `idle` is what the "user" does once the loop is idle.
struct ShellRun {
    std::unique_ptr<FakePlatform> owned = std::make_unique<FakePlatform>();
    FakePlatform* platform = owned.get();
    shell::StartupSettings settings = *shell::StartupSettings::make_default();
    std::function<void(FakePlatform&)> idle = [](FakePlatform& p) {
        p.click_close(*p.window_titled("Test App"));
    };
    std::function<void(FakePlatform&)> prepare = [](FakePlatform&) {};

    shell::Result<int> run(shell::window::BuildKind build = shell::window::BuildKind::release) {
        return shell::Shell::build_and_run(
            std::move(settings), make_test_context(),
            [this](const shell::ApplicationContext&) -> shell::Result<std::unique_ptr<shell::platform::Platform>> {
                platform->on_idle = idle;
                prepare(*platform);
                return std::make_unique<shell::testing::PlatformRef>(*platform);
            },
            build);
    }
};

TEST(Shell, BuildsMenuThenWindowThenRunsSetupAndEndsWithZeroWhenTheWindowCloses) {
    ShellRun run;
    std::vector<std::string> families;
    run.settings.setup = [&](shell::ShellServices& services) -> shell::Result<void> {
        run.platform->calls.push_back("setup");
        families = services.family_names();
        return {};
    };
    EXPECT_EQ(run.run(), 0);
    const auto& calls = run.platform->calls;
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "set_application_menu");
    EXPECT_EQ(calls[1], "run");
    EXPECT_EQ(calls[2], "create_window Test App");
    EXPECT_EQ(calls[3], "create_webview https://app.example.com/");
    EXPECT_EQ(calls[4], "setup");
    EXPECT_EQ(families, (std::vector<std::string>{"path", "event", "window", "webview", "app",
                                                  "resources", "image", "menu",
                                                  "__SHELL_CHANNEL__"}));
}

TEST(Shell, TheDefaultMenuIsInstalledWhenNoneIsGiven) {
    ShellRun run;
    EXPECT_EQ(run.run(), 0);
    ASSERT_TRUE(run.platform->application_menu);
    const auto& bar = *run.platform->application_menu;
    ASSERT_EQ(bar.submenus.size(), 6u);
    EXPECT_EQ(bar.submenus[0].title, "Test App");
    EXPECT_EQ(bar.submenus[4].id, "__shell_window_menu__");
}

TEST(Shell, NoMenuWhenTheDefaultIsSwitchedOff) {
    ShellRun run;
    run.settings.use_default_menu = false;
    EXPECT_EQ(run.run(), 0);
    EXPECT_FALSE(run.platform->application_menu);
}

TEST(Shell, TheWindowTakesItsAttributesFromTheDefinition) {
    ShellRun run;
    EXPECT_EQ(run.run(), 0);
    ASSERT_EQ(run.platform->windows.size(), 1u);
    const auto& a = run.platform->windows.begin()->second.attributes;
    EXPECT_EQ(a.title, "Test App");
    EXPECT_EQ(std::pair(a.width, a.height), std::pair(1024.0, 700.0));
    EXPECT_EQ(a.min_width, 400.0);
    EXPECT_EQ(a.min_height, 300.0);
    EXPECT_FALSE(a.max_width);
    EXPECT_TRUE(a.center && a.visible && a.focus && a.resizable && a.decorations);
}

TEST(Shell, ADevelopmentBuildLoadsTheDevelopmentServer) {
    ShellRun run;
    EXPECT_EQ(run.run(shell::window::BuildKind::development), 0);
    ASSERT_EQ(run.platform->webviews.size(), 1u);
    EXPECT_EQ(run.platform->webviews.begin()->second.attributes.url, "http://localhost:3000/");
}

TEST(Shell, AnExitRequestEndsTheLoopWithItsCode) {
    ShellRun run;
    run.idle = [](FakePlatform& p) { p.request_exit(7); };
    EXPECT_EQ(run.run(), 7);
}

TEST(Shell, ReadyStepFailuresAreFatalWithTheSetupMessage) {
    struct Case {
        const char* name;
        std::function<void(ShellRun&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"window", [](ShellRun& r) { r.prepare = [](FakePlatform& p) { p.fail_create_window = "boom"; }; },
         "Failed to setup app: failed to create window: boom\n"},
        {"webview", [](ShellRun& r) { r.prepare = [](FakePlatform& p) { p.fail_create_webview = "no view"; }; },
         "Failed to setup app: failed to create webview: no view\n"},
        {"setup step",
         [](ShellRun& r) {
             r.settings.setup = [](shell::ShellServices&) -> shell::Result<void> {
                 return shell::fail("setup said no");
             };
         },
         "Failed to setup app: setup said no\n"},
    };
    for (const auto& c : cases) {
        ShellRun run;
        c.arrange(run);
        testing::internal::CaptureStderr();
        EXPECT_EQ(run.run(), 101) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.name;
    }
}

TEST(Shell, BuildFailuresComeBackAsErrorsBeforeTheLoop) {
    ShellRun run;
    run.prepare = [](FakePlatform& p) { p.fail_set_application_menu = "menu bar refused"; };
    auto result = run.run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "menu bar refused");
    EXPECT_EQ(run.platform->calls, (std::vector<std::string>{"set_application_menu"}));
}

// Channel scripts: from the main thread evaluated at once, in the document named; from another
// thread posted to the loop as post_script_to_document does.
TEST(Shell, DeliveredScriptsFromTheMainThreadNeedNoTurnOfTheLoop) {
    ShellRun run;
    std::vector<std::string> at_once;
    std::vector<std::string> failures;
    run.settings.setup = [&](shell::ShellServices& services) -> shell::Result<void> {
        auto& view = run.platform->webviews.begin()->second;
        const auto document = view.document.generation;
        const auto label = services.window_labels().at(0);
        (void)services.deliver_script_to_document(label, document, "main");
        (void)services.deliver_script_to_document(label, document + 1, "other document");
        std::thread([&] {
            (void)services.deliver_script_to_document(label, document, "worker");
        }).join();
        at_once = view.evaluated;
        if (auto sent = services.deliver_script_to_document("nobody", document, "x"); !sent)
            failures.push_back(sent.error().message);
        return {};
    };
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(at_once, (std::vector<std::string>{"main"}));
    EXPECT_EQ(run.platform->webviews.begin()->second.evaluated,
              (std::vector<std::string>{"main", "worker"}));
    EXPECT_EQ(failures, (std::vector<std::string>{"webview not found"}));
}

TEST(Shell, TheLoopRefusesToRunOffTheMainThread) {
    // The platform is made on one thread (its main thread) and the shell runs on another.
    std::unique_ptr<FakePlatform> fake;
    std::thread([&] { fake = std::make_unique<FakePlatform>(); }).join();
    auto settings = *shell::StartupSettings::make_default();
    settings.use_default_menu = false;  // so that the loop is the first native call
    auto result = shell::Shell::build_and_run(
        std::move(settings), make_test_context(),
        [&](const shell::ApplicationContext&) -> shell::Result<std::unique_ptr<shell::platform::Platform>> {
            return std::unique_ptr<shell::platform::Platform>(std::move(fake));
        },
        shell::window::BuildKind::release);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "the event loop must run on the main thread");
}

}  // namespace
