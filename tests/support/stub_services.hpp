#pragma once

// Shell services for command-family tests: everything runs at once on the calling thread (the
// fake platform's main thread), page events are only recorded, and resource tables are the
// test's own.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/commands/channel/channel_port.hpp"
#include "shell/commands/command_family.hpp"
#include "shell/commands/shell_services.hpp"
#include "support/fake_platform.hpp"
#include "support/posted_scripts.hpp"

namespace shell::testing {

// Records each call as one line: `listen main "name" {"kind":"Any"} 7`,
// `unlisten "name" 3`, `emit "name" PAYLOAD`, `emit_to {"kind":"App"} "name" PAYLOAD`.
class RecordingPageEvents final : public PageEvents {
public:
    std::vector<std::string> calls;
    Result<EventId> listen_result = EventId{0};

    Result<EventId> add_page_listener(std::string_view webview_label, std::string_view event,
                                      const bridge::ListenerTarget& target,
                                      std::uint32_t handler) override;
    void remove_page_listener(std::string_view event, EventId id) override;
    Result<void> emit_event(std::string_view event, std::string_view payload) override;
    Result<void> emit_event_to(const bridge::ListenerTarget& target, std::string_view event,
                               std::string_view payload) override;
};

class StubServices : public ShellServices {
public:
    FakePlatform fake;
    RecordingPageEvents events;
    // The tables of each web view, by label; a label without an entry names no web view.
    std::map<std::string, ResourceScope, std::less<>> scopes;
    std::optional<Image> icon;

    // Gives the web view `label` (of the window `label`) fresh tables, the application's shared.
    ResourceScope& add_webview(const std::string& label);

    const AppIdentity& identity() const override { return identity_; }
    platform::Platform& platform() override { return fake; }
    std::optional<WindowRef> find_window(std::string_view) const override { return {}; }
    std::vector<std::string> window_labels() const override { return {}; }
    std::optional<WebViewRef> find_webview(std::string_view) const override { return {}; }
    std::vector<std::string> family_names() const override { return {}; }
    void spawn(std::function<void()> task) override { task(); }
    bool run_on_main(std::function<void()> task) override {
        task();
        return true;
    }
    PageEvents& page_events() override { return events; }
    // Recorded, not run: a label without tables fails.
    Result<void> post_script_to_document(std::string_view webview_label,
                                         platform::DocumentGeneration document,
                                         std::string script) override;
    std::shared_ptr<ChannelPort> channel_port() override { return channel_port_; }
    PostedScripts posted_scripts;
    ResourceScope resources_of(std::string_view label) const override;
    std::optional<Image> default_window_icon() const override { return icon; }

private:
    AppIdentity identity_{"app", "1.0.0", "com.example.app"};
    std::shared_ptr<ResourceRegistry> app_ = std::make_shared<ResourceRegistry>();
    std::shared_ptr<ChannelPort> channel_port_ = std::make_shared<ChannelPort>(*this);

public:
    StubServices() = default;
    StubServices(const StubServices&) = delete;
    StubServices& operator=(const StubServices&) = delete;
    ~StubServices() override { channel_port_->close(); }
};

// Calls `command` of `family` from the web view "main" with `body` as its arguments; the answer
// as "ok: JSON" or "error: MESSAGE" ("(no answer)" when none came).
std::string call_command(CommandFamily& family, ShellServices& services, const std::string& command,
                         bridge::CallBody body);

}  // namespace shell::testing
