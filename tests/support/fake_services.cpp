/*
 * Gives command handlers a working set of windows, web views and resource tables in tests, on top
 * of the fake platform. Two lists map labels to platform ids, and lookups search them, so each
 * successful creation, move or close must update them too. Window entries go away through the
 * destroyed handler installed at creation. Commands enter through the call methods, which hand the
 * family an invocation and turn its answer into a string for easy comparison.
 */
#include "support/fake_services.hpp"

#include <algorithm>

#include "shell/window/window_attributes.hpp"

namespace shell::testing {

namespace {

// The definition's web view settings; a path inside the application is loaded as it is.
platform::WebViewAttributes webview_attributes(const window::WindowDefinition& definition) {
    platform::WebViewAttributes attributes;
    window::fill_webview_attributes(definition, attributes);
    // Must follow the fill, so that the path replaces any url it set. A path of "index.html" is
    // loaded as exactly that; other kinds of url keep what the fill produced.
    if (const auto* path = std::get_if<window::AppPath>(&definition.url)) attributes.url = path->path;
    return attributes;
}

}  // namespace

FakeServices::FakeServices() {
    // The handlers capture this, so the object must stay at the same address for as long as a menu
    // can fire.
    menu_hub.main_thread.events = platform::MenuEvents{
        .activated = [this](const std::string& id) { menu_hub.channels.deliver(id); },
        .check_toggled =
            [this](const std::string& id, bool checked) {
                menu_hub.main_thread.on_check_toggled(id, checked, fake);
            },
    };
}

std::optional<WindowRef> FakeServices::find_window(std::string_view label) const {
    for (const auto& window : windows)
        if (window.label == label) return window;
    return std::nullopt;
}

std::vector<std::string> FakeServices::window_labels() const {
    std::vector<std::string> labels;
    for (const auto& window : windows) labels.push_back(window.label);
    return labels;
}

std::optional<WebViewRef> FakeServices::find_webview(std::string_view label) const {
    for (const auto& webview : webviews)
        if (webview.label == label) return webview;
    return std::nullopt;
}

Result<void> FakeServices::create_window(const window::WindowDefinition& definition) {
    // Windows and web views share one set of labels, because a window's first web view takes the
    // window's label. An existing web view "side" therefore also blocks a window "side".
    if (find_window(definition.label) || find_webview(definition.label))
        return fail("a window with the label `" + definition.label + "` already exists");
    // Copied because the destroyed handler runs later, when the definition may be gone.
    const std::string label = definition.label;
    // Matches on the label since the window has no id yet. Web views go by window_label, so added
    // ones leave with their window, while those moved elsewhere stay.
    platform::WindowEvents events{.destroyed = [this, label] {
        std::erase_if(windows, [&](const WindowRef& w) { return w.label == label; });
        std::erase_if(webviews, [&](const WebViewRef& w) { return w.window_label == label; });
    }};
    auto window = fake.create_window(window::window_attributes_from(definition), std::move(events));
    if (!window) return std::unexpected(window.error());
    windows.push_back(WindowRef{label, *window});
    auto webview = fake.create_webview(*window, webview_attributes(definition));
    if (!webview) return std::unexpected(webview.error());
    webviews.push_back(WebViewRef{label, label, *webview});
    return {};
}

Result<void> FakeServices::create_webview(const std::string& window_label,
                                          const window::WindowDefinition& definition) {
    if (find_window(definition.label) || find_webview(definition.label))
        return fail("a webview with the label `" + definition.label + "` already exists");
    const auto window = find_window(window_label);
    if (!window) return fail("window not found");
    auto attributes = webview_attributes(definition);
    // A missing coordinate counts as 0: no x, a y of 40 and a size of 300 by 200 give the origin
    // 0, 40.
    attributes.bounds = platform::LogicalRect{{definition.x.value_or(0), definition.y.value_or(0)},
                                              {definition.width, definition.height}};
    auto webview = fake.create_webview(window->id, std::move(attributes));
    if (!webview) return std::unexpected(webview.error());
    webviews.push_back(WebViewRef{definition.label, window_label, *webview});
    return {};
}

Result<void> FakeServices::close_webview(const std::string& label) {
    const auto webview = find_webview(label);
    if (!webview) return fail("webview not found");
    // The lookup returned a copy, so webview->id remains usable after this erase. Anything that
    // runs during the platform's close already finds the label gone.
    std::erase_if(webviews, [&](const WebViewRef& w) { return w.label == label; });
    fake.close_webview(webview->id);
    return {};
}

Result<void> FakeServices::reparent_webview(const std::string& label,
                                            const std::string& window_label) {
    const auto webview = find_webview(label);
    const auto window = find_window(window_label);
    if (!webview || !window) return fail("not found");
    // The platform moves first, so a refusal leaves the recorded window_label unchanged.
    if (auto moved = fake.reparent_webview(webview->id, window->id); !moved) return moved;
    for (auto& entry : webviews)
        if (entry.label == label) entry.window_label = window_label;
    return {};
}

std::string FakeServices::call(const CommandFamily& family, const std::string& command,
                               const std::string& arguments, const std::string& caller) {
    // Malformed JSON throws here and does not become an "error: " string.
    return call_with_body(family, command, nlohmann::ordered_json::parse(arguments), caller);
}

std::string FakeServices::call_with_body(const CommandFamily& family, const std::string& command,
                                         bridge::CallBody body, const std::string& caller) {
    // Remains the result if no answer arrives during dispatch. The responder writes to this local
    // by reference, so it must not be called after the return.
    std::string outcome = "(no answer)";
    const auto webview = find_webview(caller);
    // For a family "window" and command "close", the inner call is named "plugin:window|close"
    // while the outer command stays "close". A caller that is no known web view also serves as the
    // window label.
    CommandInvocation invocation{
        .command = command,
        .call = {.command = "plugin:" + family.name() + "|" + command,
                 .body = std::move(body)},
        .webview_label = caller,
        .window_label = webview ? webview->window_label : caller,
        .grants = std::nullopt,
        .responder = bridge::CallResponder([&outcome](bridge::CallOutcome answer) {
            if (const auto* ok = std::get_if<bridge::JsonSuccess>(&answer)) {
                outcome = "ok: " + ok->json;
            } else if (const auto* failed = std::get_if<bridge::CallFailure>(&answer)) {
                // A string is taken without the quotes dump would add: "denied" gives error:
                // denied, while an object is printed as JSON.
                outcome = "error: " + (failed->value.is_string() ? failed->value.get<std::string>()
                                                                 : failed->value.dump());
            }
        }),
    };
    if (!family.dispatch(std::move(invocation), *this)) return "(not served)";
    return outcome;
}

Result<void> FakeServices::post_script_to_document(std::string_view webview_label,
                                                   platform::DocumentGeneration document,
                                                   std::string script) {
    // Just the label is checked; the generation is recorded as given, for the test to examine.
    if (!find_webview(webview_label)) return fail("webview not found");
    posted_scripts.add({std::string(webview_label), document, std::move(script)});
    return {};
}

std::shared_ptr<ResourceRegistry> FakeServices::table_of(const std::string& label) const {
    // A reference into the map, so filling a null entry stores the new table and later calls with
    // this label share it.
    auto& table = tables_[label];
    if (!table) table = std::make_shared<ResourceRegistry>();
    return table;
}

ResourceScope FakeServices::resources_of(std::string_view webview_label) const {
    const auto webview = find_webview(webview_label);
    if (!webview) return ResourceScope{nullptr, nullptr, app_table_};
    // For a window's first web view both labels are equal, so the first two tables are the same
    // object. A web view "side" in "main" gets two different ones.
    return ResourceScope{table_of(webview->label), table_of(webview->window_label), app_table_};
}

}  // namespace shell::testing
