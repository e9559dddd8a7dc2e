#pragma once

// One decoded page call, what a command answers, and the one-shot way back to the page.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/base/url.hpp"
#include "shell/platform/scheme.hpp"

namespace shell::bridge {

// Header names of the "ipc" scheme.
inline constexpr std::string_view callback_header = "Shell-Callback";
inline constexpr std::string_view error_header = "Shell-Error";
inline constexpr std::string_view invoke_key_header = "Shell-Invoke-Key";
inline constexpr std::string_view response_header = "Shell-Response";

// The call's arguments: a JSON value, or raw bytes (the "ipc" scheme with a binary body).
using CallBody = std::variant<nlohmann::ordered_json, std::vector<std::uint8_t>>;

struct BridgeCall {
    std::string command;
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    Url page_address;
    CallBody body;
    std::vector<platform::Header> headers;
    std::string invoke_key;
};

// The value of the first header called `name` (letter case ignored); absent when none is.
std::optional<std::string_view> find_header(const std::vector<platform::Header>& headers,
                                            std::string_view name);

// What a command produces.
struct JsonSuccess {
    std::string json;  // a serialised JSON value; "null" when the command returns nothing
};
struct RawSuccess {
    std::vector<std::uint8_t> bytes;
};
struct CallFailure {
    nlohmann::ordered_json value;  // as a rule a JSON string holding a message
};
using CallOutcome = std::variant<JsonSuccess, RawSuccess, CallFailure>;

// Delivers one call's outcome to the page, at most once. Copies share the one delivery, so
// the first respond() of any copy from any thread answers and every later one does nothing.
// A responder that is dropped unused answers nothing.
class CallResponder {
public:
    using Deliver = std::function<void(CallOutcome)>;

    CallResponder() = default;  // answers nothing
    explicit CallResponder(Deliver deliver);

    // True when this call delivered the outcome; false when the call was answered before.
    bool respond(CallOutcome outcome) const;

private:
    struct Slot {
        std::mutex mutex;
        std::optional<Deliver> deliver;
    };
    std::shared_ptr<Slot> slot_;
};

}  // namespace shell::bridge
