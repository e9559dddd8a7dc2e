#pragma once

// The application shell: builds the application from a context and start-up settings, runs
// the event loop on the main thread, and hosts windows, web views, the bridge and the command
// families until the application exits.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/bridge/access_authority.hpp"
#include "shell/commands/channel/channel_port.hpp"
#include "shell/commands/command_family.hpp"
#include "shell/commands/menu/menu_hub.hpp"
#include "shell/commands/shell_services.hpp"
#include "shell/platform/platform.hpp"
#include "shell/runtime/application_context.hpp"
#include "shell/runtime/event_hub.hpp"
#include "shell/runtime/startup_settings.hpp"
#include "shell/runtime/task_pool.hpp"
#include "shell/window/frontend.hpp"
#include "shell/window/local_origin.hpp"

namespace shell {

// Makes the native application object and its event loop, for the given context.
using PlatformFactory =
    std::function<Result<std::unique_ptr<platform::Platform>>(const ApplicationContext&)>;

class BridgeHost;

class Shell final : public ShellServices {
public:
    // Builds the application and runs its event loop. Returns the loop's exit code (the code
    // of the exit request, 0 when the last window closed, 101 when the ready step failed), or
    // the error that stopped the build before the loop ran.
    static Result<int> build_and_run(StartupSettings settings, ApplicationContext context,
                                     const PlatformFactory& make_platform, window::BuildKind build);

    ~Shell() override;

    // ShellServices.
    const AppIdentity& identity() const override { return identity_; }
    platform::Platform& platform() override { return *platform_; }
    std::optional<WindowRef> find_window(std::string_view label) const override;
    std::vector<std::string> window_labels() const override;
    std::optional<WebViewRef> find_webview(std::string_view label) const override;
    std::vector<std::string> family_names() const override;
    void spawn(std::function<void()> task) override;
    bool run_on_main(std::function<void()> task) override;
    Result<void> post_script_to_document(std::string_view webview_label,
                                         platform::DocumentGeneration document,
                                         std::string script) override;
    Result<void> deliver_script_to_document(std::string_view webview_label,
                                            platform::DocumentGeneration document,
                                            std::string script) override;
    std::shared_ptr<ChannelPort> channel_port() override { return channel_port_; }
    PageEvents& page_events() override { return events_; }
    ResourceScope resources_of(std::string_view webview_label) const override;
    std::optional<Image> default_window_icon() const override;
    Result<void> create_window(const window::WindowDefinition& definition) override;
    Result<void> create_webview(const std::string& window_label,
                                const window::WindowDefinition& definition) override;
    Result<void> close_webview(const std::string& label) override;
    Result<void> reparent_webview(const std::string& label,
                                  const std::string& window_label) override;
    std::vector<WebViewRef> webview_refs() const override;
    MenuHub* menus() override { return &menus_; }

private:
    struct WebViewRecord {
        std::string label;
        std::string window_label;
        platform::WebViewId id = 0;
        std::string origin_text;
        std::shared_ptr<ResourceRegistry> resources = std::make_shared<ResourceRegistry>();
    };
    struct WindowRecord {
        std::string label;
        platform::WindowId id = 0;
        std::shared_ptr<ResourceRegistry> resources = std::make_shared<ResourceRegistry>();
    };

    Shell(StartupSettings settings, ApplicationContext context, window::BuildKind build);

    Result<void> build(const PlatformFactory& make_platform);
    Result<void> register_family(std::unique_ptr<CommandFamily> family);
    Result<void> on_ready();
    // A label that names no window or web view yet.
    Result<void> check_new_label(const std::string& label) const;
    // The web view of `definition` in the window `window`, prepared like every web view
    // (scripts, schemes, bridge); registered under the definition's label.
    // The address the definition's web view loads, against the frontend's base.
    Result<std::string> webview_address(const window::WindowDefinition& definition) const;
    Result<void> attach_webview(const std::string& window_label, platform::WindowId window,
                                const window::WindowDefinition& definition,
                                const std::string& address,
                                std::optional<platform::LogicalRect> bounds);
    void on_window_destroyed(const std::string& label);
    bool decide_navigation(const std::string& webview_label, const std::string& address);

    StartupSettings settings_;
    ApplicationContext context_;
    window::BuildKind build_kind_;
    AppIdentity identity_;
    // Empty: neither the program nor a built-in family registers a scheme of its own.
    std::shared_ptr<window::CustomSchemeTable> custom_schemes_;
    window::LocalOriginRule local_origin_;
    // The access authority lives in the context; every check takes this lock.
    bridge::LockedAuthority authority_;

    std::unique_ptr<platform::Platform> platform_;
    std::optional<menu::MenuBar> application_menu_;
    // Page menus: their channels, and what is installed (main thread).
    MenuHub menus_;
    std::vector<std::unique_ptr<CommandFamily>> families_;
    std::unique_ptr<BridgeHost> bridge_;

    mutable std::mutex registry_mutex_;  // windows_ and webviews_, one lookup or update at a time
    std::vector<WindowRecord> windows_;
    std::vector<WebViewRecord> webviews_;
    const std::shared_ptr<ResourceRegistry> app_resources_ = std::make_shared<ResourceRegistry>();

    // Page listeners and events. Never called with registry_mutex_ held: it takes that lock
    // itself, after its own.
    EventHub events_{*this};

    // Closed first at the end, so that channels kept by families find no shell to call.
    const std::shared_ptr<ChannelPort> channel_port_ = std::make_shared<ChannelPort>(*this);

    std::unique_ptr<TaskPool> tasks_;
};

}  // namespace shell
