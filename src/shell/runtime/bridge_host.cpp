#include "shell/runtime/bridge_host.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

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
constexpr unsigned kDecoderThreads = 2;

// Decoder threads run at a lower priority than the rest of the process, once and for good
// (only they run on them): on a machine of two cores, decoding eight large bodies at once
// must leave the main thread its turns.
void yield_to_the_main_thread() {
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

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
      }),
      decoders_(std::make_unique<TaskPool>(kDecoderThreads)) {}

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
            .max_bodies_reading_bytes = bridge::kMaxCallBytesInFlight,
            .screen_head =
                [this, webview_label](const platform::SchemeRequest& head) {
                    return screen_bridge_head(webview_label, head);
                },
            .failure_answer = bridge::plain_text_response,
        };
        attributes.schemes.push_back(std::move(bridge_scheme));
    }
    attributes.message_handler_world = std::string(bridge::bridge_world_name);
    attributes.script_message = [this, webview_label](std::string text,
                                                      platform::PageDocument sender) {
        handle_bridge_message(webview_label, std::move(text), sender);
    };
    attributes.max_script_message_bytes = bridge::kMaxRequestBodyBytes;
    attributes.script_message_dropped = [this, webview_label](std::size_t,
                                                              platform::PageDocument sender) {
        report_dropped_message(webview_label, sender);
    };
    return {};
}

bridge::CallBudget& BridgeHost::budget_of(const std::string& webview_label) const {
    auto& budget = budgets_[webview_label];
    if (!budget) {
        budget = std::make_shared<bridge::CallBudget>();
        // glibc keeps freed memory in its arenas; after a large body or a crowd of calls the
        // UI process gives it back to the system. On a thread of its own: a trim takes a while,
        // and the last answer may come while the shell (and its task pool) is going away.
        budget->on_quiet_after_load([] { std::thread([] { malloc_trim(0); }).detach(); });
    }
    return *budget;
}

void BridgeHost::after_decoding_off_main(const std::string& webview_label,
                                         std::function<bridge::ArrivalOrder::Step()> work) const {
    // The call keeps its place in the line while the pool decodes it; the step it comes back
    // with runs on the main thread, once the calls before it have run.
    auto place = arrival_order_.reserve(webview_label);
    decoders_->spawn([this, place, work = std::move(work)]() mutable {
        yield_to_the_main_thread();
        auto step = std::make_shared<bridge::ArrivalOrder::Step>();
        try {
            *step = work();
        } catch (...) {
            *step = {};  // nothing reaches the page; the line goes on
        }
        shell_.platform().post([this, place, step] { arrival_order_.fulfil(place, std::move(*step)); });
    });
}

platform::HeadVerdict BridgeHost::screen_bridge_head(const std::string& webview_label,
                                                     const platform::SchemeRequest& head) const {
    if (auto early = bridge::method_response(head)) return std::move(*early);
    if (!shell_.find_webview(webview_label)) return bridge::webview_not_found_response();
    auto decoded = bridge::decode_bridge_head(head, main_thread_recent_urls_);
    if (!decoded) return bridge::decoding_failure_response(decoded.error().message);
    // A wrong key is closed at once, before its body is read, and held nowhere.
    if (!bridge::invoke_key_matches(decoded->call.invoke_key, settings_.invoke_key)) {
        wrong_key_reports_.note(webview_label);
        return platform::FailedLoad{};
    }
    // A crowd of calls beyond the budget is refused here too, without reading their bodies.
    if (auto room = budget_of(webview_label).has_room(); !room) {
        return bridge::scheme_answer(bridge::CallFailure{nlohmann::ordered_json(room.error().message)});
    }
    return std::monostate{};
}

void BridgeHost::handle_bridge_request(const std::string& webview_label,
                                       platform::SchemeRequest request,
                                       platform::SchemeResponder respond) const {
    if (auto early = bridge::method_response(request)) return respond(std::move(*early));
    const auto webview = shell_.find_webview(webview_label);
    if (!webview) return respond(bridge::webview_not_found_response());
    auto head = bridge::decode_bridge_head(request, main_thread_recent_urls_);
    if (!head) return respond(bridge::decoding_failure_response(head.error().message));
    const auto document = request.sender_document;

    auto ticket = budget_of(webview_label).take(request.body.size());
    if (!ticket) {
        bridge::scheme_responder(std::move(respond))
            .respond(bridge::CallFailure{nlohmann::ordered_json(ticket.error().message)});
        return;
    }
    // The call holds its share of the budget until it is answered (or dropped unanswered).
    auto responder = bridge::scheme_responder(
        [respond, ticket = std::move(*ticket)](platform::SchemeResponse response) {
            respond(std::move(response));
        });
    head->call.headers = std::move(request.headers);
    const bool large =
        head->form == bridge::BodyForm::json && request.body.size() >= bridge::kLargeBodyBytes;
    // What follows the decoding, on the main thread in arrival order.
    auto then = [this, webview = *webview, document, respond, responder,
                 call = std::move(head->call)](Result<bridge::CallBody> body) mutable {
        return [this, webview = std::move(webview), document, respond, responder,
                call = std::move(call), body = std::move(body)]() mutable {
            if (!body) return respond(bridge::decoding_failure_response(body.error().message));
            call.body = std::move(*body);
            admit_call(webview, document, std::move(call), responder);
        };
    };
    if (!large) {
        arrival_order_.run_in_order(
            webview_label, then(bridge::decode_bridge_body(head->form, std::move(request.body))));
        return;
    }
    after_decoding_off_main(webview_label, [then = std::move(then), form = head->form,
                                            body = std::move(request.body)]() mutable {
        return then(bridge::decode_bridge_body(form, std::move(body)));
    });
}

void BridgeHost::report_in_console(const WebViewRef& webview, platform::DocumentGeneration document,
                                   std::string_view message) const {
    auto report = main_thread_refusal_reports_.report(webview.label, message,
                                                      bridge::RefusalReports::Clock::now());
    if (report)
        shell_.platform().evaluate_script_in_document(webview.id, document, std::move(*report));
}

void BridgeHost::report_dropped_message(const std::string& webview_label,
                                        const platform::PageDocument& sender) const {
    const auto webview = shell_.find_webview(webview_label);
    if (!webview) return;
    report_in_console(*webview, sender.generation,
                      "a text posted to the bridge was longer than " +
                          std::to_string(bridge::kMaxRequestBodyBytes) +
                          " bytes and was dropped unread");
}

void BridgeHost::handle_bridge_message(const std::string& webview_label, std::string text,
                                       const platform::PageDocument& sender) const {
    // No committed document yet (or an address that does not parse): nobody to credit.
    const Url* address = main_thread_recent_urls_.parse(sender.address);
    if (!address) return;
    const auto webview = shell_.find_webview(webview_label);
    if (!webview) return;
    // The page's transport ends every message with the key: a wrong one is dropped unread.
    if (auto key = bridge::trailing_invoke_key(text);
        key && !bridge::invoke_key_matches(*key, settings_.invoke_key)) {
        wrong_key_reports_.note(webview_label);
        return;
    }
    const auto document = sender.generation;
    auto ticket = budget_of(webview_label).take(text.size());
    // Answers go to the calling document if the web view still shows it. One made on the main
    // thread is evaluated at once, saving a turn of the loop per call; one made on another
    // thread is posted to the loop, and those keep their order.
    auto post = [&shell = shell_, label = webview->label, document,
                 held = ticket ? std::optional(*ticket) : std::nullopt](std::string script) {
        (void)held;  // the call's share of the budget, given back with this responder
        (void)shell.deliver_script_to_document(label, document, std::move(script));
    };
    // What follows the decoding, on the main thread in arrival order.
    auto then = [this, webview = *webview, document, refusal = ticket ? std::string() : ticket.error().message,
                 post = std::move(post)](Result<bridge::BridgeCall> call) mutable {
        return [this, webview = std::move(webview), document, refusal = std::move(refusal),
                post = std::move(post), call = std::move(call)]() mutable {
            if (!call) return report_in_console(webview, document, call.error().message);
            auto responder = bridge::message_responder(call->callback, call->error, std::move(post));
            if (!refusal.empty()) {
                // Over budget: the call is refused with its ids known, unless its key is wrong.
                if (!bridge::invoke_key_matches(call->invoke_key, settings_.invoke_key))
                    return wrong_key_reports_.note(webview.label);
                responder.respond(bridge::CallFailure{nlohmann::ordered_json(refusal)});
                return;
            }
            admit_call(webview, document, std::move(*call), responder);
        };
    };
    if (text.size() < bridge::kLargeBodyBytes) {
        arrival_order_.run_in_order(webview_label, then(bridge::decode_bridge_message(text, *address)));
        return;
    }
    after_decoding_off_main(webview_label, [then = std::move(then), text = std::move(text),
                                            address = *address]() mutable {
        return then(bridge::decode_bridge_message(text, address));
    });
}

void BridgeHost::admit_call(const WebViewRef& webview, platform::DocumentGeneration document,
                            bridge::BridgeCall call, bridge::CallResponder responder) const {
    // A wrong key drops the call: nothing reaches the page, and the responder goes unused.
    if (!bridge::invoke_key_matches(call.invoke_key, settings_.invoke_key)) {
        wrong_key_reports_.note(webview.label);
        return;
    }

    auto admission = bridge::decide_call_admission(
        bridge::CallToAdmit{call.command, webview.window_label, webview.label, call.page_address},
        is_local_, authority_, family_registered_);
    if (const auto* rejected = std::get_if<bridge::Rejected>(&admission)) {
        responder.respond(bridge::CallFailure{nlohmann::ordered_json(rejected->message)});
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
            bridge::CallFailure{nlohmann::ordered_json("Command " + dispatch.command + " not found")});
    }
}

}  // namespace shell
