#pragma once

// The target of a page listener or of an emission, its JSON form, and which listeners an
// emission reaches.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/base/error.hpp"

namespace shell::bridge {

enum class TargetKind { any, any_label, app, window, webview, webview_window };

struct ListenerTarget {
    TargetKind kind = TargetKind::any;
    std::string label;  // for any_label, window, webview and webview_window; empty otherwise

    friend bool operator==(const ListenerTarget&, const ListenerTarget&) = default;
};

// Reads {"kind": K} or {"kind": K, "label": L} with K one of "Any", "AnyLabel", "App",
// "Window", "Webview", "WebviewWindow"; other members are ignored. Failures carry the JSON
// decoder's wording, e.g. "unknown variant `X`, expected one of `Any`, `AnyLabel`, `App`,
// `Window`, `Webview`, `WebviewWindow`".
Result<ListenerTarget> listener_target_from_json(const nlohmann::ordered_json& value);

// The JSON form of the target: {"kind": K} or {"kind": K, "label": L}.
nlohmann::ordered_json listener_target_value(const ListenerTarget& target);
std::string listener_target_json(const ListenerTarget& target);

// Which listeners, by their target, an event reaches. Listeners of kind Any always pass; the
// shell adds that rule itself, so filters need not repeat it.
using ListenerFilter = std::function<bool(const ListenerTarget& listener)>;

// The listeners that an emission to `target` reaches:
//   Any -> all; AnyLabel L -> AnyLabel, Window, Webview or WebviewWindow with label L;
//   App -> App; Window L -> AnyLabel or Window L; Webview L -> AnyLabel or Webview L;
//   WebviewWindow L -> AnyLabel or WebviewWindow L.
ListenerFilter emission_filter(ListenerTarget target);

// Events of the window `label`: listeners of kind Window or WebviewWindow with that label.
ListenerFilter window_event_filter(std::string label);
// Events of the web view `label`: listeners of kind Webview or WebviewWindow with that label.
ListenerFilter webview_event_filter(std::string label);

}  // namespace shell::bridge
