#pragma once

// What command families may use of the running shell. The shell implements it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/commands/image.hpp"
#include "shell/commands/page_events.hpp"
#include "shell/commands/resource_registry.hpp"
#include "shell/platform/platform.hpp"

namespace shell {

struct AppIdentity {
    std::string name;        // the package name
    std::string version;     // printed semantic version
    std::string identifier;  // reverse-domain identifier
};

struct WindowRef {
    std::string label;
    platform::WindowId id = 0;
};

struct WebViewRef {
    std::string label;
    std::string window_label;
    platform::WebViewId id = 0;
};

class ShellServices {
public:
    virtual ~ShellServices() = default;

    virtual const AppIdentity& identity() const = 0;

    // Native calls: main thread only (see platform.hpp).
    virtual platform::Platform& platform() = 0;

    // Window lookups by label; any thread.
    virtual std::optional<WindowRef> find_window(std::string_view label) const = 0;
    virtual std::vector<std::string> window_labels() const = 0;
    virtual std::optional<WebViewRef> find_webview(std::string_view label) const = 0;
    // The registered command families, in registration order.
    virtual std::vector<std::string> family_names() const = 0;

    // Runs `task` on the shell's task pool.
    virtual void spawn(std::function<void()> task) = 0;
    // Runs `task` on the main thread and waits; false when it did not answer in time.
    virtual bool run_on_main(std::function<void()> task) = 0;

    // Page listeners and emissions; any thread.
    virtual PageEvents& page_events() = 0;
    // The resource tables that a call from the web view `webview_label` reaches; any thread.
    virtual ResourceScope resources_of(std::string_view webview_label) const = 0;
    // The application's default window icon, if it has one.
    virtual std::optional<Image> default_window_icon() const = 0;
};

}  // namespace shell
