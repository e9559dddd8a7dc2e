/*
 * Runs run_startup in process and judges it by its exit code, its stderr text and how far it got.
 * StartupRun takes the default seams and puts in a fake platform that closes the main window on
 * idle, so an undisturbed run ends with 0. The failure tests replace a seam to break one step and
 * expect 101. The flags platform_made and builder_ran show that later steps were not reached. The
 * last test leaves startup aside and looks at the settings record alone.
 */
#include "lib/app_lib.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

#include "context/context_builder.hpp"
#include "support/fake_platform.hpp"
#include "support/platform_ref.hpp"
#include "shell/base/fatal_report.hpp"

namespace {

using shell::testing::FakePlatform;

// Seams for an in-process run: the real context, a fake platform that closes the main
// window when the loop goes idle.
struct StartupRun {
    // The fixture keeps the fake itself; startup is handed only a PlatformRef made from it, so
    // tests can still configure and inspect the fake through their own pointer.
    std::unique_ptr<FakePlatform> owned = std::make_unique<FakePlatform>();
    // Members are initialised in the order they are declared, so this has to stay below owned,
    // whose pointer it copies.
    FakePlatform* platform = owned.get();
    bool platform_made = false;
    app_lib::StartupSeams seams = app_lib::default_seams();

    // The platform seam captures this, so a StartupRun has to stay where it was built: after a
    // move, the lambda would still point at the old object.
    StartupRun() {
        seams.build_kind = shell::window::BuildKind::development;
        seams.make_platform = [this](const shell::ApplicationContext&) -> shell::Result<std::unique_ptr<shell::platform::Platform>> {
            // The click is what ends the run. The lookup result is dereferenced at once, so a
            // window titled TALVESCO must exist by the first idle turn.
            platform->on_idle = [](FakePlatform& p) { p.click_close(*p.window_titled("TALVESCO")); };
            // Set only by this version of the seam. A test that replaces make_platform leaves the
            // flag false, whatever happens.
            platform_made = true;
            return std::make_unique<shell::testing::PlatformRef>(*platform);
        };
    }
};

TEST(Startup, ANormalRunEndsWithZeroWhenTheWindowCloses) {
    StartupRun run;
    EXPECT_EQ(app_lib::run_startup(run.seams), 0);
    ASSERT_TRUE(run.platform_made);
}

TEST(Startup, TheContextThreadHasAnEightMebibyteStack) {
    StartupRun run;
    std::size_t seen_stack = 0;
    // The stack is measured from inside the builder because pthread_self() names the calling
    // thread, and the one of interest is the thread that builds the context. Returning the real
    // context lets the run reach its normal end.
    run.seams.build_context = [&]() -> std::optional<shell::ApplicationContext> {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &seen_stack);
        // pthread_getattr_np fills an attribute object that may own memory, so it has to be
        // destroyed after use.
        pthread_attr_destroy(&attributes);
        return talvesco::context::inner();
    };
    EXPECT_EQ(app_lib::run_startup(run.seams), 0);
    // 8 * 1024 * 1024 = 8'388'608 bytes.
    EXPECT_EQ(seen_stack, 8'388'608u);
}

TEST(Startup, FailureToCreateTheThreadIsFatalAndTheBuilderNeverRuns) {
    StartupRun run;
    bool builder_ran = false;
    run.seams.build_context = [&]() -> std::optional<shell::ApplicationContext> {
        builder_ran = true;
        return std::nullopt;
    };
    // The seam has the signature of pthread_create and its convention too: the error number is the
    // return value, not errno. EAGAIN is what turns into "Resource temporarily unavailable" in the
    // expected text.
    run.seams.create_thread = [](pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
        return EAGAIN;
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_lib::run_startup(run.seams), 101);
    const auto err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unable to create thread with 8MiB stack: Resource temporarily unavailable"),
              std::string::npos)
        << err;
    EXPECT_FALSE(builder_ran);
    EXPECT_FALSE(run.platform_made);
}

TEST(Startup, AFailedContextBuildIsFatalBeforeAnyWindowOrMenu) {
    StartupRun run;
    run.seams.build_context = []() -> std::optional<shell::ApplicationContext> {
        // Stands for the report a real builder makes by itself; the empty result then makes the
        // main thread add its own line.
        shell::report_fatal("builder failed");
        return std::nullopt;
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_lib::run_startup(run.seams), 101);
    const auto err = testing::internal::GetCapturedStderr();
    // The worker's own report first, then the one line of the main thread.
    const auto worker = err.find("builder failed");
    const auto line = err.find("shell: failed to create the generated application context\n");
    // npos is the largest size_t, so without these two checks a missing main-thread line would
    // pass the order comparison below.
    ASSERT_NE(worker, std::string::npos) << err;
    ASSERT_NE(line, std::string::npos) << err;
    EXPECT_LT(worker, line);
    EXPECT_FALSE(run.platform_made);
}

TEST(Startup, AFailingEntropySourceIsFatal) {
    StartupRun run;
    run.seams.entropy = [](std::span<std::uint8_t>) -> shell::Result<void> {
        return shell::fail("getrandom failed: Function not implemented");
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_lib::run_startup(run.seams), 101);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("getrandom failed"), std::string::npos);
    EXPECT_FALSE(run.platform_made);
}

TEST(Startup, AFailedBuildOfTheApplicationIsFatal) {
    StartupRun run;
    run.seams.make_platform = [](const shell::ApplicationContext&) -> shell::Result<std::unique_ptr<shell::platform::Platform>> {
        return shell::fail("failed to initialise GTK: cannot open display");
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_lib::run_startup(run.seams), 101);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "shell: failed to run the application: failed to initialise GTK: cannot open "
                  "display"),
              std::string::npos);
}

TEST(Startup, AFailedWindowIsFatalWithTheSetupMessage) {
    StartupRun run;
    run.seams.make_platform = [&](const shell::ApplicationContext&) -> shell::Result<std::unique_ptr<shell::platform::Platform>> {
        // The platform is made without trouble and the failure waits until a window is created.
        // This seam also installs no on_idle handler, so nothing here clicks the window closed and
        // the run has to end through the error.
        run.platform->fail_create_window = "no window today";
        return std::make_unique<shell::testing::PlatformRef>(*run.platform);
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(app_lib::run_startup(run.seams), 101);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Failed to setup app: failed to create window: no window today"),
              std::string::npos);
}

// Refusal needs both a release build and an automation request; changing either one gives a normal
// run that ends with 0.
TEST(Startup, OnlyAReleaseBuildRefusesAWebDriverSessionAndBeforeMakingAnything) {
    struct Case {
        shell::window::BuildKind build;
        bool automation;
        int exit_code;
    };
    const Case cases[] = {
        {shell::window::BuildKind::release, true, 101},
        {shell::window::BuildKind::release, false, 0},
        {shell::window::BuildKind::development, true, 0},
    };
    for (const auto& c : cases) {
        // A fresh run for each row keeps platform_made and the state of the fake from carrying
        // over.
        StartupRun run;
        bool builder_ran = false;
        run.seams.build_kind = c.build;
        run.seams.automation = c.automation;
        run.seams.build_context = [&]() -> std::optional<shell::ApplicationContext> {
            builder_ran = true;
            return talvesco::context::inner();
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(app_lib::run_startup(run.seams), c.exit_code);
        const auto err = testing::internal::GetCapturedStderr();
        const bool refused = c.exit_code != 0;
        // Comparing with refused checks both directions: the line must appear when the session is
        // refused and must be absent from the two runs that succeed.
        EXPECT_EQ(err.find("shell: a release build accepts no WebDriver session\n") !=
                      std::string::npos,
                  refused)
            << err;
        // A refusal comes before the context is built, not merely before the platform is made.
        EXPECT_EQ(builder_ran, !refused);
        EXPECT_EQ(run.platform_made, !refused);
    }
}

// Both records are made in one process, so a key that was computed once and reused would fail the
// inequality.
TEST(StartupSettings, EveryRunGetsANewTwentyCharacterKey) {
    auto first = shell::StartupSettings::make_default();
    auto second = shell::StartupSettings::make_default();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->invoke_key.size(), 20u);
    EXPECT_EQ(second->invoke_key.size(), 20u);
    EXPECT_NE(first->invoke_key, second->invoke_key);
    EXPECT_TRUE(first->use_default_menu);
    EXPECT_FALSE(first->menu);
    // The transport script carries the key; nothing else of the record does.
    EXPECT_NE(first->transport_script.find(first->invoke_key), std::string::npos);
}

}  // namespace
