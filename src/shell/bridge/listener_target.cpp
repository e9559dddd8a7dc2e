/*
 * Translates listener targets to and from JSON and builds the predicates that pick which listeners
 * an event reaches. One table drives both directions: reading searches it by name, writing by
 * kind, and its label flag decides whether a label is required and written. The filters don't use
 * the table; those that depend on a label compare it through one shared helper and own their copy,
 * so they can outlive the target they were built from.
 */
#include "shell/bridge/listener_target.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "shell/bridge/decoder_messages.hpp"
#include "shell/bridge/json_text.hpp"

namespace shell::bridge {

namespace {

struct KindName {
    TargetKind kind;
    std::string_view name;
    bool labelled;
};

// Row order is also the order of the names in the unknown-variant message. A new kind needs a row
// here, or it could not be read and would be written as "Any".
constexpr std::array<KindName, 6> kKinds{{
    {TargetKind::any, "Any", false},
    {TargetKind::any_label, "AnyLabel", true},
    {TargetKind::app, "App", false},
    {TargetKind::window, "Window", true},
    {TargetKind::webview, "Webview", true},
    {TargetKind::webview_window, "WebviewWindow", true},
}};

const KindName& entry_of(TargetKind kind) {
    for (const auto& entry : kKinds) {
        if (entry.kind == kind) return entry;
    }
    return kKinds.front();
}

std::string unknown_variant(std::string_view given) {
    std::string message = "unknown variant `" + std::string(given) + "`, expected one of ";
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (i > 0) message += ", ";
        message += "`" + std::string(kKinds[i].name) + "`";
    }
    return message;
}

// The label must match exactly, including case, and the kind must be in the list.
bool labelled_as(const ListenerTarget& listener, std::initializer_list<TargetKind> kinds,
                 const std::string& label) {
    if (listener.label != label) return false;
    for (auto kind : kinds) {
        if (listener.kind == kind) return true;
    }
    return false;
}

}  // namespace

Result<ListenerTarget> listener_target_from_json(const nlohmann::ordered_json& value) {
    if (!value.is_object()) {
        return fail(invalid_type_message(value, "internally tagged enum ListenerTarget"));
    }
    const auto kind = value.find("kind");
    if (kind == value.end()) return fail("missing field `kind`");
    if (!kind->is_string()) return fail(invalid_type_message(*kind, "variant identifier"));
    const auto& name = kind->get_ref<const std::string&>();
    for (const auto& entry : kKinds) {
        if (entry.name != name) continue;
        // A label sent with an unlabelled kind is dropped unchecked: {"kind":"App","label":"main"}
        // yields the same target as {"kind":"App"}, so the two compare equal.
        ListenerTarget target{entry.kind, {}};
        if (!entry.labelled) return target;
        const auto label = value.find("label");
        if (label == value.end()) return fail("missing field `label`");
        if (!label->is_string()) return fail(invalid_type_message(*label, "a string"));
        target.label = label->get<std::string>();
        return target;
    }
    return fail(unknown_variant(name));
}

nlohmann::ordered_json listener_target_value(const ListenerTarget& target) {
    const auto& entry = entry_of(target.kind);
    nlohmann::ordered_json value{{"kind", std::string(entry.name)}};
    // Added after "kind", and ordered_json keeps insertion order, so the text form is stable.
    if (entry.labelled) value["label"] = target.label;
    return value;
}

std::string listener_target_json(const ListenerTarget& target) {
    return dump_json(listener_target_value(target));
}

ListenerFilter emission_filter(ListenerTarget target) {
    using enum TargetKind;
    switch (target.kind) {
        case any:
            return [](const ListenerTarget&) { return true; };
        case app:
            return [](const ListenerTarget& l) { return l.kind == app; };
        case any_label:
            return [label = std::move(target.label)](const ListenerTarget& l) {
                return labelled_as(l, {any_label, window, webview, webview_window}, label);
            };
        case window:
        case webview:
        case webview_window:
            return [kind = target.kind, label = std::move(target.label)](const ListenerTarget& l) {
                return labelled_as(l, {any_label, kind}, label);
            };
    }
    // Reached only for a value outside the enumerators, as each case returns; such a target
    // matches no listener.
    return [](const ListenerTarget&) { return false; };
}

// Unlike an emission to Window L, this passes WebviewWindow L and rejects AnyLabel L.
ListenerFilter window_event_filter(std::string label) {
    return [label = std::move(label)](const ListenerTarget& l) {
        return labelled_as(l, {TargetKind::window, TargetKind::webview_window}, label);
    };
}

ListenerFilter webview_event_filter(std::string label) {
    return [label = std::move(label)](const ListenerTarget& l) {
        return labelled_as(l, {TargetKind::webview, TargetKind::webview_window}, label);
    };
}

}  // namespace shell::bridge
