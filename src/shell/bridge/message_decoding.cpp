#include "shell/bridge/message_decoding.hpp"

#include <limits>
#include <utility>

#include "shell/bridge/json_text.hpp"

namespace shell::bridge {
namespace {

using Json = nlohmann::json;

constexpr std::string_view invoke_key_member = "__SHELL_INVOKE_KEY__";

std::unexpected<Error> invalid(std::string_view detail) {
    return fail("invalid bridge message: " + std::string(detail));
}

Result<Json*> member(Json& object, std::string_view name) {
    auto found = object.find(name);
    if (found == object.end()) return invalid("missing member " + std::string(name));
    return &*found;
}

Result<std::string> text_member(Json& object, std::string_view name) {
    auto value = member(object, name);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_string()) return invalid("member " + std::string(name) + " must be a string");
    return std::move((*value)->get_ref<std::string&>());
}

Result<std::uint32_t> id_member(Json& object, std::string_view name) {
    auto value = member(object, name);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_number_unsigned() ||
        (*value)->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        return invalid("member " + std::string(name) + " must be an unsigned 32-bit integer");
    }
    return static_cast<std::uint32_t>((*value)->get<std::uint64_t>());
}

Result<std::vector<platform::Header>> headers_of(const Json& object) {
    std::vector<platform::Header> headers;
    auto options = object.find("options");
    if (options == object.end() || options->is_null()) return headers;
    if (!options->is_object()) return invalid("member options must be an object");

    if (auto blocked = options->find("customProtocolIpcBlocked");
        blocked != options->end() && !blocked->is_boolean()) {
        return invalid("member options.customProtocolIpcBlocked must be a boolean");
    }
    auto given = options->find("headers");
    if (given == options->end() || given->is_null()) return headers;
    if (!given->is_object()) return invalid("member options.headers must be an object");
    for (const auto& [name, value] : given->items()) {
        if (!value.is_string()) return invalid("header " + name + " must have a text value");
        headers.push_back({name, value.get<std::string>()});
    }
    return headers;
}

}  // namespace

Result<BridgeCall> decode_bridge_message(std::string_view text, const Url& page_address) {
    auto parsed = parse_json(text);
    if (!parsed) return std::unexpected(parsed.error());
    Json& message = *parsed;
    if (!message.is_object()) return invalid("expected an object");

    BridgeCall call;
    auto command = text_member(message, "cmd");
    if (!command) return std::unexpected(command.error());
    call.command = std::move(*command);
    auto callback = id_member(message, "callback");
    if (!callback) return std::unexpected(callback.error());
    call.callback = *callback;
    auto error = id_member(message, "error");
    if (!error) return std::unexpected(error.error());
    call.error = *error;
    auto payload = member(message, "payload");
    if (!payload) return std::unexpected(payload.error());
    auto headers = headers_of(message);
    if (!headers) return std::unexpected(headers.error());
    call.headers = std::move(*headers);
    auto key = text_member(message, invoke_key_member);
    if (!key) return std::unexpected(key.error());
    call.invoke_key = std::move(*key);

    call.body = std::move(**payload);
    call.page_address = page_address;
    return call;
}

std::string console_error_script(std::string_view message) {
    return "console.error(" + json_string_literal(message) + ")";
}

}  // namespace shell::bridge
