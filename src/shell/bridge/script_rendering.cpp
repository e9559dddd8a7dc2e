/*
 * Fills placeholders in embedded page scripts and puts the results in the order in which a web
 * view registers them. bridge_scripts drives the work: it fetches plain scripts with embedded,
 * fills templates through render_embedded, and has core_bundle nest several rendered parts in one
 * outer template. The transport script is the exception, rendered beforehand by
 * render_transport_script and passed in through the inputs. A failure at one step returns at once,
 * so the caller gets the full list or none.
 */
#include "shell/bridge/script_rendering.hpp"

#include <algorithm>

#include "shell/base/invoke_key.hpp"
#include "shell/bridge/call_admission.hpp"
#include "shell/bridge/embedded_scripts.hpp"
#include "shell/bridge/json_text.hpp"

namespace shell::bridge {
namespace {

constexpr std::string_view value_prefix = "__TEMPLATE_";
constexpr std::string_view raw_prefix = "__RAW_";
constexpr std::string_view placeholder_end = "__";

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Returns a pointer into `entries`, valid while they are unchanged, or null when the name is
// absent. Of repeated names the first wins.
template <class Value>
const Value* lookup(const std::vector<std::pair<std::string, Value>>& entries,
                    std::string_view name) {
    auto found = std::ranges::find(
        entries, name, [](const auto& entry) -> std::string_view { return entry.first; });
    return found == entries.end() ? nullptr : &found->second;
}

Result<std::string_view> embedded(std::string_view name) {
    auto text = scripts::get(name);
    // An empty text counts as missing, so an embedded script without content is refused too.
    if (text.empty()) return fail("page script " + std::string(name) + " is missing");
    return text;
}

Result<std::string> render_embedded(std::string_view name, const TemplateValues& values) {
    auto text = embedded(name);
    if (!text) return std::unexpected(text.error());
    auto rendered = render_template(*text, values);
    if (!rendered) {
        // render_template knows only the placeholder, so the script's name is put in front here.
        return fail("page script " + std::string(name) + ": " + rendered.error().message);
    }
    return rendered;
}

platform::UserScript main_frame(std::string source) {
    return platform::UserScript{std::move(source), true};
}

Result<std::string> core_bundle(const BridgeScriptInputs& inputs) {
    // One set serves all the parts: render_template looks up only the names it meets, so a part
    // need not use every value.
    const TemplateValues part_values{
        .values = {{"os_name", std::string(page_os_name)},
                   {"fixed_scheme", inputs.use_https_scheme ? "https" : "http"},
                   {"pattern", nlohmann::ordered_json{{"pattern", inputs.pattern}}}},
        .raws = {}};
    TemplateValues bundle;
    if (inputs.freeze_prototype) {
        auto freeze = embedded("freeze_prototype.js");
        if (!freeze) return std::unexpected(freeze.error());
        bundle.raws.emplace_back("freeze_prototype", std::string(*freeze));
    } else {
        // Switched off still needs an entry, because a placeholder without one is a failure; the
        // empty text makes it vanish.
        bundle.raws.emplace_back("freeze_prototype", "");
    }
    // channel_delivery.js lives with the channel, in commands/channel/.
    for (std::string_view part : {"pattern", "routing", "core", "event_delivery", "channel_delivery"}) {
        // Each part is rendered before it goes into the bundle, since inserted texts are not
        // scanned and its placeholders would otherwise reach the page as they stand.
        auto rendered = render_embedded(std::string(part) + ".js", part_values);
        if (!rendered) return rendered;
        bundle.raws.emplace_back(std::string(part), std::move(*rendered));
    }
    return render_embedded("core_bundle.js", bundle);
}

}  // namespace

Result<std::string> render_template(std::string_view text, const TemplateValues& values) {
    std::string out;
    out.reserve(text.size());
    // Start of the text not yet copied. For "a __RAW_x__ b", start is 2, the name runs from 8 to 9
    // and position becomes 11, leaving " b" for the next round.
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t value_at = text.find(value_prefix, position);
        const std::size_t raw_at = text.find(raw_prefix, position);
        // npos is the largest size_t, so the minimum is the nearer prefix when one or both are
        // found, and npos only when neither is.
        const std::size_t start = std::min(value_at, raw_at);
        if (start == std::string_view::npos) break;
        const bool is_value = start == value_at;
        const std::size_t name_begin = start + (is_value ? value_prefix : raw_prefix).size();
        // The first double underscore ends the name, which is why names hold single ones only:
        // "__RAW_a__b__" is the placeholder "a" followed by the text "b__".
        const std::size_t name_end = text.find(placeholder_end, name_begin);
        if (name_end == std::string_view::npos) return fail("unterminated placeholder");
        const std::string_view name = text.substr(name_begin, name_end - name_begin);
        // An empty name comes from "__RAW___", where the end mark directly follows the prefix.
        if (name.empty() || !std::ranges::all_of(name, is_name_char)) {
            return fail("malformed placeholder name \"" + std::string(name) + "\"");
        }

        out.append(text.substr(position, start - position));
        if (is_value) {
            const auto* value = lookup(values.values, name);
            if (!value) return fail("no value for placeholder " + std::string(name));
            out += json_parse_expression(dump_json(*value));
        } else {
            const auto* raw = lookup(values.raws, name);
            if (!raw) return fail("no text for placeholder " + std::string(name));
            out += *raw;
        }
        // Moves on in the template and not in `out`, so a placeholder spelled inside a substituted
        // text stays as it is.
        position = name_end + placeholder_end.size();
    }
    // A placeholder at the very end leaves position equal to the size, which gives an empty tail;
    // substr would throw for a start beyond it.
    out.append(text.substr(std::min(position, text.size())));
    return out;
}

// A failure comes back as an empty string and its message is dropped; bridge_scripts tests for
// that.
std::string render_transport_script(std::string_view invoke_key) {
    auto encoder = embedded("payload_encoder.js");
    if (!encoder) return {};
    const TemplateValues values{
        .values = {{"invoke_key", std::string(invoke_key)},
                   {"os_name", std::string(page_os_name)},
                   {"fetch_channel_data_command", std::string(channel_fetch_command)}},
        .raws = {{"encoder", std::string(*encoder)}}};
    auto rendered = render_embedded("transport.js", values);
    return rendered ? std::move(*rendered) : std::string();
}

Result<std::vector<platform::UserScript>> bridge_scripts(const BridgeScriptInputs& inputs) {
    if (inputs.transport_script.empty()) return fail("the transport script is missing");
    std::vector<platform::UserScript> list;

    // The message channel's two halves share a secret of this web view's own, with which the
    // page's half tells the bridge world's request for its relay from the page's.
    auto handshake = make_invoke_key();
    if (!handshake) return std::unexpected(handshake.error());
    // Both halves must be rendered from this one set, or their secrets would differ. The secret is
    // made anew in each bridge_scripts call.
    const TemplateValues channel_values{.values = {{"handshake", *handshake}}, .raws = {}};
    auto channel_end = render_embedded("message_channel_world.js", channel_values);
    if (!channel_end) return std::unexpected(channel_end.error());
    list.push_back(platform::UserScript{.source = std::move(*channel_end),
                                        .main_frame_only = true,
                                        .world = std::string(bridge_world_name)});
    auto channel = render_embedded("message_channel.js", channel_values);
    if (!channel) return std::unexpected(channel.error());
    list.push_back(main_frame(std::move(*channel)));

    auto root = embedded("bridge_root.js");
    if (!root) return std::unexpected(root.error());
    list.push_back(main_frame(std::string(*root)));
    list.push_back(main_frame(inputs.transport_script));

    // The labels are turned into string literals first and then inserted raw, so the label main
    // appears as "main" in quotes and not inside a JSON.parse call.
    auto metadata = render_embedded(
        "metadata.js",
        TemplateValues{.values = {},
                       .raws = {{"window_label", json_string_literal(inputs.window_label)},
                                {"webview_label", json_string_literal(inputs.webview_label)}}});
    if (!metadata) return std::unexpected(metadata.error());
    list.push_back(main_frame(std::move(*metadata)));

    auto bundle = core_bundle(inputs);
    if (!bundle) return std::unexpected(bundle.error());
    list.push_back(main_frame(std::move(*bundle)));

    const TemplateValues family_values{
        .values = {{"os_name", std::string(page_os_name)},
                   {"path", nlohmann::ordered_json{{"sep", "/"}, {"delimiter", ":"}}}},
        .raws = {}};
    for (const auto& family : inputs.families) {
        const std::string name = "family_" + family + ".js";
        // Looks at the text directly because embedded would make a family without a page script a
        // failure. The family "path" is looked up as "family_path.js".
        if (scripts::get(name).empty()) continue;
        auto rendered = render_embedded(name, family_values);
        if (!rendered) return std::unexpected(rendered.error());
        list.push_back(main_frame(std::move(*rendered)));
    }

    // Copied as they are and not passed through main_frame, which would force the main-frame flag
    // on them.
    list.insert(list.end(), inputs.extra_scripts.begin(), inputs.extra_scripts.end());

    if (inputs.zoom_hotkeys_enabled) {
        auto zoom = embedded("zoom_hotkeys.js");
        if (!zoom) return std::unexpected(zoom.error());
        list.push_back(main_frame(std::string(*zoom)));
    }
    return list;
}

}  // namespace shell::bridge
