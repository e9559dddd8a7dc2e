// The window commands against services whose main thread the test drives: it answers, is
// too late, or is busy just as the wait runs out, and windows can close in between.

#include "shell/commands/window/window_family.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/fake_platform.hpp"
#include "support/stub_services.hpp"

namespace {

using shell::platform::WindowId;
using shell::testing::FakePlatform;

enum class MainThread {
    answers,                  // runs the step at once
    times_out,                // keeps the step for later and reports a timeout
    answers_as_time_runs_out  // runs the step, yet the wait has already timed out
};

// Everything runs on the test's thread, which created the platform and so is its main thread.
class TestServices final : public shell::ShellServices {
public:
    FakePlatform fake;
    std::map<std::string, WindowId, std::less<>> registry;
    MainThread main_thread = MainThread::answers;
    // Runs on the main thread just before a step posted by a command.
    std::function<void()> before_step = [] {};
    std::vector<std::function<void()>> late_steps;

    const shell::AppIdentity& identity() const override { return identity_; }
    shell::platform::Platform& platform() override { return fake; }
    std::optional<shell::WindowRef> find_window(std::string_view label) const override {
        const auto found = registry.find(label);
        if (found == registry.end()) return std::nullopt;
        return shell::WindowRef{found->first, found->second};
    }
    std::vector<std::string> window_labels() const override { return {}; }
    std::optional<shell::WebViewRef> find_webview(std::string_view) const override { return {}; }
    std::vector<std::string> family_names() const override { return {}; }
    void spawn(std::function<void()> task) override { task(); }
    bool run_on_main(std::function<void()> step) override {
        before_step();
        switch (main_thread) {
            case MainThread::answers:
                step();
                return true;
            case MainThread::times_out:
                late_steps.push_back(std::move(step));
                return false;
            case MainThread::answers_as_time_runs_out:
                step();
                return false;
        }
        return false;
    }
    shell::PageEvents& page_events() override { return events_; }
    shell::ResourceScope resources_of(std::string_view) const override { return {}; }
    std::optional<shell::Image> default_window_icon() const override { return std::nullopt; }

private:
    shell::AppIdentity identity_{"app", "1.0.0", "com.example.app"};
    shell::testing::RecordingPageEvents events_;
};

// Calls `command` of the calling window "main"; the answer as "ok: JSON" or "error: MESSAGE".
std::string call(TestServices& services, const std::string& command) {
    shell::WindowFamily family;
    EXPECT_TRUE(family.initialise(nullptr));
    std::string outcome = "(no answer)";
    shell::CommandInvocation invocation{
        .command = command,
        .call = {.command = "plugin:window|" + command, .body = nlohmann::ordered_json::object()},
        .webview_label = "main",
        .window_label = "main",
        .grants = std::nullopt,
        .responder = shell::bridge::CallResponder([&outcome](shell::bridge::CallOutcome answer) {
            if (const auto* ok = std::get_if<shell::bridge::JsonSuccess>(&answer)) {
                outcome = "ok: " + ok->json;
            } else if (const auto* failed = std::get_if<shell::bridge::CallFailure>(&answer)) {
                outcome = "error: " + failed->value.get<std::string>();
            }
        }),
    };
    EXPECT_TRUE(family.dispatch(std::move(invocation), services));
    return outcome;
}

struct Case {
    std::string name;
    std::string command;
    MainThread main_thread;
    bool window_closes_before_step;
    std::string answer;
    bool maximized_in_the_end;
};

TEST(WindowFamily, MainThreadStepsAnswerOnceAndNeverActAfterTheWaiterGaveUp) {
    const std::vector<Case> cases = {
        {"title", "title", MainThread::answers, false, R"(ok: "Main")", false},
        {"toggle", "internal_toggle_maximize", MainThread::answers, false, "ok: null", true},
        {"title of a window that closed", "title", MainThread::answers, true,
         "error: window not found", false},
        {"toggle of a window that closed", "internal_toggle_maximize", MainThread::answers, true,
         "error: window not found", false},
        {"title too late", "title", MainThread::times_out, false,
         "error: failed to receive message", false},
        {"toggle too late", "internal_toggle_maximize", MainThread::times_out, false,
         "error: failed to receive message", false},
        // The step began before the wait ended: it acted, so the page hears what it did.
        {"title as time runs out", "title", MainThread::answers_as_time_runs_out, false,
         R"(ok: "Main")", false},
        {"toggle as time runs out", "internal_toggle_maximize",
         MainThread::answers_as_time_runs_out, false, "ok: null", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServices services;
        shell::platform::WindowAttributes attributes;
        attributes.title = "Main";
        const auto id = services.fake.create_window(attributes, {});
        ASSERT_TRUE(id);
        services.registry.emplace("main", *id);
        services.main_thread = c.main_thread;
        if (c.window_closes_before_step) {
            services.before_step = [&services, id = *id] {
                services.fake.destroy_window(id);
                services.registry.erase("main");
            };
        }

        EXPECT_EQ(call(services, c.command), c.answer);
        // The main thread reaches the steps that came too late.
        for (auto& step : services.late_steps) step();
        EXPECT_EQ(services.fake.windows.at(*id).maximized, c.maximized_in_the_end);
    }
}

TEST(WindowFamily, ANewWindowUnderTheSameLabelIsNotTheOneTheCallFound) {
    TestServices services;
    shell::platform::WindowAttributes attributes;
    attributes.title = "Old";
    const auto old_window = services.fake.create_window(attributes, {});
    attributes.title = "New";
    const auto new_window = services.fake.create_window(attributes, {});
    ASSERT_TRUE(old_window && new_window);
    services.registry.emplace("main", *old_window);
    services.before_step = [&] {
        services.fake.destroy_window(*old_window);
        services.registry["main"] = *new_window;
    };
    EXPECT_EQ(call(services, "title"), "error: window not found");
}

}  // namespace
