// Event names and listener targets from the page. The first byte picks which; the rest is the
// name, or the JSON text of a target.
//  - A valid name holds no character that could end a quoted script string or a JSON text,
//    and the scripts made with it carry it only as JSON.
//  - A target that decodes writes JSON that decodes to the same target, and an emission to a
//    target reaches a listener registered with that very target.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "shell/bridge/event_name.hpp"
#include "shell/bridge/event_scripts.hpp"
#include "shell/bridge/json_text.hpp"
#include "shell/bridge/listener_target.hpp"

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

void check_name(std::string_view name) {
    const bool valid = shell::bridge::is_valid_event_name(name);
    if (valid != static_cast<bool>(shell::bridge::check_event_name(name))) std::abort();
    if (!valid) return;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool ascii_allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                   (c >= '0' && c <= '9') || c == '-' || c == '/' || c == ':' ||
                                   c == '_';
        if (byte < 0x80 && !ascii_allowed) std::abort();
    }
    const std::string quoted =
        shell::bridge::json_parse_expression(shell::bridge::json_string_literal(name));
    const std::vector<std::uint32_t> ids = {0, 4294967295u};
    const auto emit = shell::bridge::emit_script(name, "null", ids);
    const auto listen =
        shell::bridge::listen_script(name, 1, {shell::bridge::TargetKind::any, ""}, 2);
    if (!contains(emit, quoted) || !contains(listen, quoted)) std::abort();
}

void check_target(std::string_view text) {
    auto value = shell::bridge::parse_json(text);
    if (!value) return;
    auto target = shell::bridge::listener_target_from_json(*value);
    if (!target) {
        if (target.error().message.empty()) std::abort();
        return;
    }
    auto written = shell::bridge::parse_json(shell::bridge::listener_target_json(*target));
    if (!written) std::abort();
    auto again = shell::bridge::listener_target_from_json(*written);
    if (!again || !(*again == *target)) std::abort();
    if (!shell::bridge::emission_filter(*target)(*target)) std::abort();
    if (shell::bridge::listen_script("e", 0, *target, 0).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        check_name(text);
    } else {
        check_target(text);
    }
    return 0;
}
