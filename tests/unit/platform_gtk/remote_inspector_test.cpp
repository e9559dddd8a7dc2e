// WebKit opens its remote inspector for any program started with its variables set; only a
// backend whose options allow it leaves them for WebKit to find.

#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/platform/gtk/gtk_platform.hpp"

namespace {

using shell::platform::gtk::AutomationIdentity;
using shell::platform::gtk::GtkPlatformOptions;
using shell::platform::gtk::make_gtk_platform;

constexpr const char* kVariables[] = {"WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER"};

// No display, so the backend stops right after the variables are dealt with; and a shader
// cache folder of the caller's, so that it makes no folder of its own.
void prepare_environment() {
    for (const char* name : kVariables) setenv(name, "127.0.0.1:1", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("MESA_SHADER_CACHE_DIR", "/nonexistent", 1);
}

GtkPlatformOptions options(bool remote_inspector, bool automation) {
    GtkPlatformOptions options{.application_name = "Test",
                               .application_id = "com.example.test",
                               .remote_inspector = remote_inspector};
    if (automation) options.automation = AutomationIdentity{"Test", 1, 0, 0};
    return options;
}

TEST(RemoteInspector, StaysClosedUnlessTheOptionsAllowIt) {
    for (bool allowed : {false, true}) {
        prepare_environment();
        const auto made = make_gtk_platform(options(allowed, false));
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(made.error().message, "failed to initialise GTK: cannot open display");
        for (const char* name : kVariables)
            EXPECT_EQ(std::getenv(name) != nullptr, allowed) << name << " allowed=" << allowed;
    }
}

TEST(RemoteInspector, AutomationWithoutItIsRefused) {
    prepare_environment();
    const auto made = make_gtk_platform(options(false, true));
    ASSERT_FALSE(made.has_value());
    EXPECT_EQ(made.error().message, "WebDriver automation needs WebKit's remote inspector");
}

}  // namespace
