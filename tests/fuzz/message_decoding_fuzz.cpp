// Texts posted to the "ipc" message handler.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/bridge/json_text.hpp"
#include "shell/bridge/message_decoding.hpp"
#include "shell/bridge/responders.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Parsed once and reused; the dereference relies on this fixed address being a valid URL.
    static const shell::Url page = *shell::Url::parse("http://localhost:3000/");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto call = shell::bridge::decode_bridge_message(text, page);
    if (!call) {
        // The console script must hold the message as one valid JSON string.
        const std::string script = shell::bridge::console_error_script(call.error().message);
        // The opening is 14 characters, so with the closing bracket a script needs at least 15.
        // The size is tested first, which keeps the substr length below from wrapping round.
        constexpr std::string_view open = "console.error(";
        if (script.size() < open.size() + 1 || script.compare(0, open.size(), open) != 0 ||
            script.back() != ')') {
            std::abort();
        }
        auto literal = shell::bridge::parse_json(
            std::string_view(script).substr(open.size(), script.size() - open.size() - 1));
        if (!literal || !literal->is_string()) std::abort();
        return 0;
    }
    // The address must be the one handed in, whatever the text contains.
    if (call->page_address != page) std::abort();
    // std::get throws if the body holds raw bytes, so a message that decodes to anything but JSON
    // also ends the run as a failure.
    const std::string body = shell::bridge::dump_json(std::get<nlohmann::ordered_json>(call->body));
    const std::string answer = shell::bridge::message_answer_script(
        shell::bridge::JsonSuccess{body}, call->callback, call->error);
    if (answer.empty()) std::abort();
    return 0;
}
