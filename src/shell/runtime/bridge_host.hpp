#pragma once

// The page bridge as the shell hosts it: what a web view gets when it is prepared (page
// scripts, the own scheme, the "ipc" scheme and message handler), and the road of one call
// from its decoding to the command family that answers it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/base/recent_urls.hpp"
#include "shell/bridge/access_authority.hpp"
#include "shell/bridge/arrival_order.hpp"
#include "shell/bridge/call_budget.hpp"
#include "shell/bridge/invoke_key_check.hpp"
#include "shell/bridge/call_admission.hpp"
#include "shell/bridge/bridge_call.hpp"
#include "shell/bridge/refusal_reports.hpp"
#include "shell/commands/command_family.hpp"
#include "shell/commands/shell_services.hpp"
#include "shell/platform/platform.hpp"
#include "shell/runtime/application_context.hpp"
#include "shell/runtime/startup_settings.hpp"
#include "shell/runtime/task_pool.hpp"
#include "shell/window/local_origin.hpp"

namespace shell {

class BridgeHost {
public:
    BridgeHost(ShellServices& shell, const StartupSettings& settings,
               const ApplicationContext& context, window::BuildKind build,
               const window::LocalOriginRule& local_origin,
               const window::CustomSchemeTable& custom_schemes,
               const bridge::LockedAuthority& authority,
               const std::vector<std::unique_ptr<CommandFamily>>& families);

    // Fills the bridge's part of a web view about to be created: its scripts, its schemes in
    // attachment order (the custom table's, then the own scheme, then "ipc", each unless a
    // scheme of that name is attached already), and the "ipc" message handler.
    Result<void> prepare_webview(const std::string& webview_label, const std::string& window_label,
                                 const std::string& origin_text,
                                 platform::WebViewAttributes& attributes) const;

    // The head of a request on the "ipc" scheme, before its body is read: the method's answer,
    // the missing web view's, the decoding failure's, a failed load for a wrong invoke key, or
    // nothing (read the body).
    platform::HeadVerdict screen_bridge_head(const std::string& webview_label,
                                             const platform::SchemeRequest& head) const;
    // One request on the "ipc" scheme of the web view `webview_label`. A large JSON body is
    // decoded on the task pool; calls are admitted in arrival order all the same.
    void handle_bridge_request(const std::string& webview_label, platform::SchemeRequest request,
                               platform::SchemeResponder respond) const;
    // One text posted to the "ipc" message handler by the document `sender`. Its answer is
    // evaluated in that document only: once another document commits, it reaches nobody.
    void handle_bridge_message(const std::string& webview_label, std::string text,
                               const platform::PageDocument& sender) const;
    // A text too long to be read was dropped; the page's console says so.
    void report_dropped_message(const std::string& webview_label,
                                const platform::PageDocument& sender) const;
    // Verifies the key, admits the call and dispatches it; every outcome goes to `responder`.
    // `document` is the web view's document that made the call.
    void admit_call(const WebViewRef& webview, platform::DocumentGeneration document,
                    bridge::BridgeCall call, bridge::CallResponder responder) const;

private:
    // The web view's budget of calls waiting for an answer.
    bridge::CallBudget& budget_of(const std::string& webview_label) const;
    // Runs `step` in the web view's arrival order, after decoding `work` on the task pool.
    void after_decoding_off_main(const std::string& webview_label,
                                 std::function<bridge::ArrivalOrder::Step()> work) const;
    void report_in_console(const WebViewRef& webview, platform::DocumentGeneration document,
                           std::string_view message) const;

    ShellServices& shell_;
    const StartupSettings& settings_;
    const ApplicationContext& context_;
    window::BuildKind build_;
    const window::LocalOriginRule& local_origin_;
    const window::CustomSchemeTable& custom_schemes_;
    const bridge::LockedAuthority& authority_;
    const std::vector<std::unique_ptr<CommandFamily>>& families_;
    // Built once rather than per call.
    bridge::IsLocalAddress is_local_;
    bridge::FamilyLookup family_registered_;
    // Touched by the message handler only, which runs on the main thread.
    mutable bridge::RefusalReports main_thread_refusal_reports_;
    // The calls' addresses and Origins; both handlers run on the main thread.
    mutable RecentUrls main_thread_recent_urls_;
    mutable bridge::WrongKeyReports wrong_key_reports_;
    // Main thread only, like the handlers; the budgets themselves are shared with responders.
    mutable std::map<std::string, std::shared_ptr<bridge::CallBudget>, std::less<>> budgets_;
    mutable bridge::ArrivalOrder arrival_order_;
    // Large bodies are decoded here, not on the shell's task pool: the commands that run as
    // tasks (window queries among them) must not wait behind megabytes of decoding. Last, so
    // that it is gone (its running decodes finished) before anything they use.
    std::unique_ptr<TaskPool> decoders_;
};

}  // namespace shell
