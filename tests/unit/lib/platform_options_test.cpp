// What the program asks of the GTK backend in each kind of build: WebKit's remote inspector and
// WebDriver sessions belong to development builds only.

#include "lib/platform_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "context/context_builder.hpp"
#include "lib/command_line.hpp"

namespace {

using shell::window::BuildKind;

// Release gives neither an inspector nor a session even when automation is asked for. Development
// has the inspector on either way, and a session only on request.
TEST(PlatformOptions, InspectorAndAutomationByBuild) {
    const auto context = talvesco::context::inner();
    // The context is dereferenced for every row below, so an empty one has to end the test here.
    ASSERT_TRUE(context);
    struct Case {
        BuildKind build;
        bool automation_asked;
        bool inspector;
        bool automation;
    };
    const Case cases[] = {
        {BuildKind::release, false, false, false},
        {BuildKind::release, true, false, false},
        {BuildKind::development, false, true, false},
        {BuildKind::development, true, true, true},
    };
    for (const auto& c : cases) {
        const auto options = app_lib::platform_options(*context, c.build, c.automation_asked);
        const bool release = c.build == BuildKind::release;
        EXPECT_EQ(options.remote_inspector, c.inspector) << release << c.automation_asked;
        ASSERT_EQ(options.automation.has_value(), c.automation) << release << c.automation_asked;
        EXPECT_EQ(options.application_name, "TALVESCO");
        EXPECT_EQ(options.application_id, "com.orsolane.talvesco");
        // Rows without a session stop here, before the optional is dereferenced; of the four, only
        // development with automation asked goes on.
        if (!options.automation) continue;
        // What the session reports as browserName and browserVersion.
        EXPECT_EQ(options.automation->name, "TALVESCO");
        // Comparing the three numbers as one vector makes a failure print the whole version.
        EXPECT_EQ(std::vector<std::uint64_t>({options.automation->major, options.automation->minor,
                                              options.automation->micro}),
                  std::vector<std::uint64_t>({1, 0, 0}));
    }
}

// The argument must match as a whole, at any position: "--no-sandbox" in front of it changes
// nothing, while "--automation=1" and the dashless "automation" both leave the flag false.
TEST(CommandLine, OnlyTheAutomationArgumentMeansAnything) {
    struct Case {
        std::vector<std::string_view> arguments;
        bool automation;
    };
    const Case cases[] = {
        {{}, false},
        {{"--automation"}, true},
        {{"--no-sandbox", "--automation"}, true},
        {{"--automation=1"}, false},
        {{"automation"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app_lib::read_command_line(c.arguments).automation, c.automation)
            << testing::PrintToString(c.arguments);
}

}  // namespace
