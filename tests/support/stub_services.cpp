/*
 * Turns what a command family does to its services into text and table entries that a test can
 * compare. `call_command` drives one command through the family, which may reach the recorder and
 * the tables here on its way to an answer. The keys of `scopes` decide which web views exist for
 * posted scripts, so a test must call `add_webview` before a command that posts to one.
 */
#include "support/stub_services.hpp"

#include "shell/bridge/json_text.hpp"

namespace shell::testing {

// The event name is written as a JSON string literal, so spaces or quotes in it stay inside one
// field of the line. The result is whatever the test put in `listen_result`, which lets it choose
// the identifier or a failure beforehand.
Result<EventId> RecordingPageEvents::add_page_listener(std::string_view webview_label,
                                                       std::string_view event,
                                                       const bridge::ListenerTarget& target,
                                                       std::uint32_t handler) {
    calls.push_back("listen " + std::string(webview_label) + " " +
                    bridge::json_string_literal(event) + " " +
                    bridge::listener_target_json(target) + " " + std::to_string(handler));
    return listen_result;
}

void RecordingPageEvents::remove_page_listener(std::string_view event, EventId id) {
    calls.push_back("unlisten " + bridge::json_string_literal(event) + " " + std::to_string(id));
}

// The payload is appended as it came, without parsing, so a test compares its exact text.
Result<void> RecordingPageEvents::emit_event(std::string_view event, std::string_view payload) {
    calls.push_back("emit " + bridge::json_string_literal(event) + " " + std::string(payload));
    return {};
}

Result<void> RecordingPageEvents::emit_event_to(const bridge::ListenerTarget& target,
                                                std::string_view event, std::string_view payload) {
    calls.push_back("emit_to " + bridge::listener_target_json(target) + " " +
                    bridge::json_string_literal(event) + " " + std::string(payload));
    return {};
}

// Calling this again for a label replaces its tables with empty ones. The returned reference
// survives later additions, since a `std::map` does not move its elements.
ResourceScope& StubServices::add_webview(const std::string& label) {
    return scopes[label] = ResourceScope{std::make_shared<ResourceRegistry>(),
                                         std::make_shared<ResourceRegistry>(), app_};
}

// An unknown label still gets the application's table, but null for the two others.
ResourceScope StubServices::resources_of(std::string_view label) const {
    const auto found = scopes.find(label);
    return found == scopes.end() ? ResourceScope{nullptr, nullptr, app_} : found->second;
}

std::string call_command(CommandFamily& family, ShellServices& services, const std::string& command,
                         bridge::CallBody body) {
    // Initialisation happens on each call, so a family used for several commands is initialised
    // several times.
    if (!family.initialise(nullptr)) return "(family failed to initialise)";
    std::string outcome = "(no answer)";
    // Family "app" with command "version" gives the full name "plugin:app|version", while
    // `command` keeps the short one. The responder writes to the local `outcome` by reference, so
    // an answer has to arrive before this function returns.
    CommandInvocation invocation{
        .command = command,
        .call = {.command = "plugin:" + family.name() + "|" + command, .body = std::move(body)},
        .webview_label = "main",
        .window_label = "main",
        .grants = std::nullopt,
        .responder = bridge::CallResponder([&outcome](bridge::CallOutcome answer) {
            if (const auto* ok = std::get_if<bridge::JsonSuccess>(&answer)) {
                outcome = "ok: " + ok->json;
            } else if (const auto* failed = std::get_if<bridge::CallFailure>(&answer)) {
                outcome = "error: " + failed->value.get<std::string>();
            }
        }),
    };
    if (!family.dispatch(std::move(invocation), services)) return "(command not found)";
    return outcome;
}

Result<void> StubServices::post_script_to_document(std::string_view webview_label,
                                                   platform::DocumentGeneration document,
                                                   std::string script) {
    // The transparent comparator of `scopes` allows this lookup without building a string from the
    // view.
    if (!scopes.contains(webview_label)) return fail("webview not found");
    posted_scripts.add({std::string(webview_label), document, std::move(script)});
    return {};
}

}  // namespace shell::testing
