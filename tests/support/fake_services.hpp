#pragma once

// Shell services over the fake platform for command-family tests: windows and web views in
// label registries, tasks and main-thread steps run at once on the calling thread (which must
// be the one that made the services: the platform's main thread).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/commands/channel/channel_port.hpp"
#include "shell/commands/command_family.hpp"
#include "shell/commands/menu/menu_hub.hpp"
#include "shell/commands/shell_services.hpp"
#include "support/fake_platform.hpp"
#include "support/posted_scripts.hpp"
#include "support/stub_services.hpp"

namespace shell::testing {

class FakeServices final : public ShellServices {
public:
    FakePlatform fake;
    std::vector<WindowRef> windows;
    std::vector<WebViewRef> webviews;

    const AppIdentity& identity() const override { return identity_; }
    platform::Platform& platform() override { return fake; }
    std::optional<WindowRef> find_window(std::string_view label) const override;
    std::vector<std::string> window_labels() const override;
    std::optional<WebViewRef> find_webview(std::string_view label) const override;
    std::vector<std::string> family_names() const override { return {}; }
    void spawn(std::function<void()> task) override { task(); }
    bool run_on_main(std::function<void()> task) override {
        task();
        return true;
    }
    Result<void> create_window(const window::WindowDefinition& definition) override;
    Result<void> create_webview(const std::string& window_label,
                                const window::WindowDefinition& definition) override;
    Result<void> close_webview(const std::string& label) override;
    Result<void> reparent_webview(const std::string& label,
                                  const std::string& window_label) override;
    std::vector<WebViewRef> webview_refs() const override { return webviews; }
    // Events are only recorded; each window and web view has a resource table of its own.
    PageEvents& page_events() override { return page_events_; }
    // Recorded, not run: a label that names no web view fails.
    Result<void> post_script_to_document(std::string_view webview_label,
                                         platform::DocumentGeneration document,
                                         std::string script) override;
    std::shared_ptr<ChannelPort> channel_port() override { return channel_port_; }
    PostedScripts posted_scripts;
    ResourceScope resources_of(std::string_view webview_label) const override;
    std::optional<Image> default_window_icon() const override { return icon; }
    std::optional<Image> icon;
    RecordingPageEvents page_events_;
    // Menu activations reach the hub at once (the shell posts them to the loop first).
    MenuHub menu_hub;
    MenuHub* menus() override { return &menu_hub; }

    // Runs `command` of `family` as the web view `caller` calls it with the JSON text
    // `arguments`; the answer as "ok: JSON" or "error: MESSAGE", or "(not served)".
    std::string call(const CommandFamily& family, const std::string& command,
                     const std::string& arguments, const std::string& caller = "main");
    std::string call_with_body(const CommandFamily& family, const std::string& command,
                               bridge::CallBody body, const std::string& caller = "main");

private:
    std::shared_ptr<ResourceRegistry> table_of(const std::string& label) const;

    AppIdentity identity_{"app", "1.0.0", "com.example.app"};
    // By window or web view label, made on first use.
    mutable std::map<std::string, std::shared_ptr<ResourceRegistry>, std::less<>> tables_;
    std::shared_ptr<ResourceRegistry> app_table_ = std::make_shared<ResourceRegistry>();
    std::shared_ptr<ChannelPort> channel_port_ = std::make_shared<ChannelPort>(*this);

public:
    FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
    ~FakeServices() override { channel_port_->close(); }
};

}  // namespace shell::testing
