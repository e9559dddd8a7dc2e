#pragma once

// What command families may use of the running shell. The shell implements it.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/commands/image.hpp"
#include "shell/commands/page_events.hpp"
#include "shell/commands/resource_registry.hpp"
#include "shell/platform/platform.hpp"
#include "shell/window/window_definition.hpp"

namespace shell {

class ChannelPort;
struct MenuHub;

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

    // Any thread: evaluates `script` on the main thread, in posting order, in the web view
    // `webview_label` while it still shows the document `document`; once another document has
    // committed, or the web view is gone, the script is dropped. Fails at once when no web view
    // has that label. The default refuses, for services that host no pages.
    virtual Result<void> post_script_to_document(std::string_view /*webview_label*/,
                                                 platform::DocumentGeneration /*document*/,
                                                 std::string /*script*/) {
        return fail("webview not found");
    }
    // As post_script_to_document, except that on the main thread the script is evaluated at
    // once rather than after a turn of the loop: for senders whose receivers order what they
    // get by an index of their own (channels), so that overtaking scripts still queued from
    // other threads does no harm. By default the same as post_script_to_document.
    virtual Result<void> deliver_script_to_document(std::string_view webview_label,
                                                    platform::DocumentGeneration document,
                                                    std::string script) {
        return post_script_to_document(webview_label, document, std::move(script));
    }
    // The application's channel port (data queue and script posting); any thread. None by
    // default: channels cannot be opened then.
    virtual std::shared_ptr<ChannelPort> channel_port() { return nullptr; }

    // Page listeners and emissions; any thread.
    virtual PageEvents& page_events() = 0;
    // The resource tables that a call from the web view `webview_label` reaches; any thread.
    virtual ResourceScope resources_of(std::string_view webview_label) const = 0;
    // The application's default window icon, if it has one.
    virtual std::optional<Image> default_window_icon() const = 0;
    // Windows and web views made and changed at run time: main thread only. The defaults
    // refuse, for services that host no windows.
    //
    // A window and its web view from a definition, on the same path as the windows made at
    // start-up. Fails when the label names a window or web view already.
    virtual Result<void> create_window(const window::WindowDefinition&) {
        return fail("windows cannot be created here");
    }
    // A web view from a definition (its label, address, web view settings, and x, y, width and
    // height as its place in the window) in the window `window_label`.
    virtual Result<void> create_webview(const std::string& /*window_label*/,
                                        const window::WindowDefinition&) {
        return fail("web views cannot be created here");
    }
    // Closes the web view and forgets its label.
    virtual Result<void> close_webview(const std::string& /*label*/) {
        return fail("webview not found");
    }
    // Moves the web view into the window `window_label`.
    virtual Result<void> reparent_webview(const std::string& /*label*/,
                                          const std::string& /*window_label*/) {
        return fail("webview not found");
    }
    // Every web view; any thread.
    virtual std::vector<WebViewRef> webview_refs() const { return {}; }
    // The page menus' shared state; null for services that host no menus.
    virtual MenuHub* menus() { return nullptr; }
};

}  // namespace shell
