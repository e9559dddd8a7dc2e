#include "shell/runtime/bridge_host.hpp"

#include <algorithm>

#include "shell/bridge/call_admission.hpp"
#include "shell/bridge/invoke_key_check.hpp"
#include "shell/bridge/message_decoding.hpp"
#include "shell/bridge/request_decoding.hpp"
#include "shell/bridge/responders.hpp"
#include "shell/bridge/script_rendering.hpp"
#include "shell/window/own_scheme.hpp"

namespace shell {

namespace {

constexpr std::string_view kBridgeSchemeName = "ipc";

bool attached(const std::vector<platform::SchemeAttachment>& schemes, std::string_view name) {
    return std::ranges::any_of(
        schemes, [&](const platform::SchemeAttachment& s) { return s.scheme == name; });
}

}  // namespace

BridgeHost::BridgeHost(ShellServices& shell, const StartupSettings& settings,
                       const ApplicationContext& context, window::BuildKind build,
                       const window::LocalOriginRule& local_origin,
                       const window::CustomSchemeTable& custom_schemes,
                       const bridge::LockedAuthority& authority,
                       const std::vector<std::unique_ptr<CommandFamily>>& families)
    : shell_(shell),
      settings_(settings),
      context_(context),
      build_(build),
      local_origin_(local_origin),
      custom_schemes_(custom_schemes),
      authority_(authority),
      families_(families),
      is_local_([this](const Url& address) { return local_origin_.is_local(address); }),
      family_registered_([this](std::string_view family) {
          return std::ranges::any_of(families_, [&](const std::unique_ptr<CommandFamily>& f) {
              return f->name() == family;
          });
      }) {}

Result<void> BridgeHost::prepare_webview(const std::string& webview_label,
                                         const std::string& window_label,
                                         const std::string& origin_text,
                                         platform::WebViewAttributes& attributes) const {
    bridge::BridgeScriptInputs inputs{
        .transport_script = settings_.transport_script,
        .webview_label = webview_label,
        .window_label = window_label,
        .freeze_prototype = context_.settings.app.security.freeze_prototype,
        .pattern = "brownfield",
        .families = shell_.family_names(),
        .extra_scripts = {},
        .zoom_hotkeys_enabled = attributes.zoom_hotkeys_enabled,
        .use_https_scheme = false,
    };
    auto scripts = bridge::bridge_scripts(inputs);
    if (!scripts) return std::unexpected(scripts.error());
    attributes.scripts = std::move(*scripts);

    // The application's schemes first, then the shell's own, then the bridge's.
    attributes.schemes = custom_schemes_.attachments();
    if (!attached(attributes.schemes, window::kOwnSchemeName)) {
        auto own = std::make_shared<window::OwnSchemeContext>();
        own->documents = &context_.assets;
        own->security = &context_.settings.app.security;
        own->build = build_;
        own->origin_text = origin_text;
        attributes.schemes.push_back(platform::SchemeAttachment{
            std::string(window::kOwnSchemeName), window::make_own_scheme_handler(own)});
    }
    if (!attached(attributes.schemes, kBridgeSchemeName)) {
        platform::SchemeAttachment bridge_scheme{
            .scheme = std::string(kBridgeSchemeName),
            .handler =
                [this, webview_label](platform::SchemeRequest request,
                                      platform::SchemeResponder respond) {
                    handle_bridge_request(webview_label, std::move(request), std::move(respond));
                },
            .max_body_bytes = bridge::kMaxRequestBodyBytes,
            .failure_answer = bridge::plain_text_response,
        };
        attributes.schemes.push_back(std::move(bridge_scheme));
    }
    attributes.message_handler_world = std::string(bridge::bridge_world_name);
    attributes.script_message = [this, webview_label](std::string text,
                                                      platform::PageDocument sender) {
        handle_bridge_message(webview_label, text, sender);
    };
    return {};
}

void BridgeHost::handle_bridge_request(const std::string& webview_label,
                                       platform::SchemeRequest request,
                                       platform::SchemeResponder respond) const {
    if (auto early = bridge::method_response(request)) return respond(std::move(*early));
    const auto webview = shell_.find_webview(webview_label);
    if (!webview) return respond(bridge::webview_not_found_response());
    const auto document = request.sender_document;
    auto call = bridge::decode_bridge_request(std::move(request), main_thread_recent_urls_);
    if (!call) return respond(bridge::decoding_failure_response(call.error().message));
    admit_call(*webview, document, std::move(*call), bridge::scheme_responder(std::move(respond)));
}

void BridgeHost::handle_bridge_message(const std::string& webview_label, const std::string& text,
                                       const platform::PageDocument& sender) const {
    // No committed document yet (or an address that does not parse): nobody to credit.
    const Url* address = main_thread_recent_urls_.parse(sender.address);
    if (!address) return;
    const auto webview = shell_.find_webview(webview_label);
    if (!webview) return;
    auto& platform = shell_.platform();
    const auto document = sender.generation;
    auto call = bridge::decode_bridge_message(text, *address);
    if (!call) {
        auto report = main_thread_refusal_reports_.report(webview->label, call.error().message,
                                                          bridge::RefusalReports::Clock::now());
        if (report) platform.evaluate_script_in_document(webview->id, document, std::move(*report));
        return;
    }
    // Answers go to the calling document if the web view still shows it. One made on the main
    // thread is evaluated at once, saving a turn of the loop per call; one made on another
    // thread is posted to the loop, and those keep their order.
    auto post = [&shell = shell_, label = webview->label, document](std::string script) {
        (void)shell.deliver_script_to_document(label, document, std::move(script));
    };
    const auto callback = call->callback;
    const auto error = call->error;
    admit_call(*webview, document, std::move(*call),
               bridge::message_responder(callback, error, post));
}

void BridgeHost::admit_call(const WebViewRef& webview, platform::DocumentGeneration document,
                            bridge::BridgeCall call, bridge::CallResponder responder) const {
    // A wrong key drops the call: nothing reaches the page, and the responder goes unused.
    if (!bridge::verify_invoke_key(call.invoke_key, settings_.invoke_key)) return;

    auto admission = bridge::decide_call_admission(
        bridge::CallToAdmit{call.command, webview.window_label, webview.label, call.page_address},
        is_local_, authority_, family_registered_);
    if (const auto* rejected = std::get_if<bridge::Rejected>(&admission)) {
        responder.respond(bridge::CallFailure{nlohmann::json(rejected->message)});
        return;
    }
    auto& dispatch = std::get<bridge::Dispatch>(admission);
    const auto family = std::ranges::find_if(
        families_,
        [&](const std::unique_ptr<CommandFamily>& f) { return f->name() == dispatch.family; });
    CommandInvocation invocation{
        .command = dispatch.command,
        .call = std::move(call),
        .webview_label = webview.label,
        .window_label = webview.window_label,
        .document = document,
        .grants = std::move(dispatch.grants),
        .responder = responder,
    };
    if (!(*family)->dispatch(std::move(invocation), shell_)) {
        responder.respond(
            bridge::CallFailure{nlohmann::json("Command " + dispatch.command + " not found")});
    }
}

}  // namespace shell
