// The quick check of JSON texts against the parser: whatever the quick check passes, the
// parser accepts too and it holds no NUL byte, so check_json never lets through a text that
// the parser would refuse.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/bridge/json_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (shell::bridge::plainly_valid_json(text)) {
        if (!nlohmann::ordered_json::accept(text.begin(), text.end())) std::abort();
        if (text.find('\0') != std::string_view::npos) std::abort();
    }
    return 0;
}
