#include "shell/bridge/event_scripts.hpp"

#include "shell/bridge/embedded_scripts.hpp"
#include "shell/bridge/json_text.hpp"
#include "shell/bridge/script_rendering.hpp"

namespace shell::bridge {

namespace {

// The embedded templates are fixed at build time and their placeholders are all given here,
// so rendering cannot fail; a test renders both to keep it so.
std::string render(std::string_view name, const TemplateValues& values) {
    auto rendered = render_template(scripts::get(name), values);
    return rendered ? std::move(*rendered) : std::string();
}

}  // namespace

std::string listen_script(std::string_view event, std::uint32_t event_id,
                          const ListenerTarget& target, std::uint32_t handler) {
    return render("event_listen.js",
                  TemplateValues{.values = {{"event", std::string(event)},
                                            {"event_id", event_id},
                                            {"target", listener_target_value(target)},
                                            {"handler", handler}},
                                 .raws = {}});
}

std::string emit_script(std::string_view event, std::string_view payload_json,
                        std::span<const std::uint32_t> ids) {
    return render(
        "event_emit.js",
        TemplateValues{
            .values = {{"event", std::string(event)},
                       {"ids", nlohmann::ordered_json(std::vector<std::uint32_t>(ids.begin(), ids.end()))}},
            .raws = {{"payload", json_parse_expression(payload_json)}}});
}

}  // namespace shell::bridge
