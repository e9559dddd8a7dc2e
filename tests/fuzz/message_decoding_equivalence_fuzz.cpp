// The one-pass reading of usual call messages against the whole-document decoder: on every
// text both give the same call or the same message. Besides the text itself, the input is also
// tried cut at 0x01 bytes into the member values of a usual message, which reaches the
// one-pass reader far more often than raw texts do.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/bridge/json_text.hpp"
#include "shell/bridge/message_decoding.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void compare(std::string_view text) {
    static const shell::Url page = *shell::Url::parse("http://localhost:3000/");
    const auto fast = shell::bridge::decode_bridge_message(text, page);
    const auto full = shell::bridge::decode_bridge_message_in_full(text, page);
    require(fast.has_value() == full.has_value());
    if (!full) {
        require(fast.error().message == full.error().message);
        return;
    }
    require(fast->command == full->command);
    require(fast->callback == full->callback);
    require(fast->error == full->error);
    require(fast->invoke_key == full->invoke_key);
    require(fast->headers == full->headers);
    require(fast->page_address == full->page_address);
    const auto& fast_body = std::get<nlohmann::ordered_json>(fast->body);
    const auto& full_body = std::get<nlohmann::ordered_json>(full->body);
    require(fast_body.type() == full_body.type());
    require(shell::bridge::dump_json(fast_body) == shell::bridge::dump_json(full_body));
}

// {"cmd":A,"callback":B,"error":C,"options":D,"payload":E,"__SHELL_INVOKE_KEY__":F} from the
// pieces of `input` between 0x01 bytes; missing pieces keep a usual value.
std::string usual_message_with(std::string_view input) {
    static constexpr std::string_view names[] = {"cmd",     "callback", "error",
                                                 "options", "payload",  "__SHELL_INVOKE_KEY__"};
    static constexpr std::string_view usual[] = {R"("plugin:app|version")",
                                                 "1",
                                                 "2",
                                                 R"({"customProtocolIpcBlocked":false})",
                                                 "{}",
                                                 R"("k")"};
    std::string text = "{";
    for (std::size_t i = 0; i < std::size(names); ++i) {
        std::string_view piece = usual[i];
        if (!input.empty()) {
            const auto cut = input.find('\x01');
            piece = input.substr(0, cut);
            input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
        }
        if (i > 0) text += ',';
        text += '"';
        text += names[i];
        text += "\":";
        text += piece;
    }
    text += '}';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    compare(input);
    compare(usual_message_with(input));
    return 0;
}
