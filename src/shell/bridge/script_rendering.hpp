#pragma once

// The page scripts that every document of a web view's main frame gets, rendered from the
// templates in scripts/.
//
// Template placeholders: __TEMPLATE_<name>__ takes a value and becomes JSON.parse('<its JSON
// text, with \ and ' escaped>'); __RAW_<name>__ takes a text and becomes that text unchanged.
// Names are lower case letters, digits and single underscores.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/platform/webview.hpp"

namespace shell::bridge {

// The operating-system name that the page scripts are written for.
inline constexpr std::string_view page_os_name = "macos";

// The script world of the bridge's own: the only world that sees the "ipc" message handler.
// Page code never runs in it.
inline constexpr std::string_view bridge_world_name = "shell-bridge";

struct TemplateValues {
    std::vector<std::pair<std::string, nlohmann::ordered_json>> values;
    std::vector<std::pair<std::string, std::string>> raws;
};

// Replaces every placeholder of `text` in one pass (substituted texts are not scanned again).
// Fails on a placeholder without a value or with a malformed name.
Result<std::string> render_template(std::string_view text, const TemplateValues& values);

// The transport script (the bridge's postMessage) with the run's invoke key; rendered once
// per run. Empty only if the embedded template is broken, which bridge_scripts refuses.
std::string render_transport_script(std::string_view invoke_key);

struct BridgeScriptInputs {
    std::string transport_script;  // render_transport_script's result, shared by the run
    std::string webview_label;
    std::string window_label;
    bool freeze_prototype = false;
    std::string pattern = "brownfield";
    // The registered command families in registration order; those without a page script
    // ("app", "menu", ...) add nothing.
    std::vector<std::string> families;
    std::vector<platform::UserScript> extra_scripts;  // the web view's own, with their flags
    bool zoom_hotkeys_enabled = false;
    bool use_https_scheme = false;  // the scheme convertFileSrc uses where it needs one
};

// The scripts, in registration order: the message channel's end in the bridge's world, then in
// the page's world message channel, bridge root, transport, metadata, core bundle, family
// scripts, extra scripts, zoom hotkeys. All main-frame only except extra scripts, which keep
// their own flag and world. A rendering failure refuses the web view.
Result<std::vector<platform::UserScript>> bridge_scripts(const BridgeScriptInputs& inputs);

}  // namespace shell::bridge
