// Requests of the "ipc" scheme built from fuzz input: method, address, headers and body.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/bridge/json_text.hpp"
#include "shell/bridge/request_decoding.hpp"
#include "shell/bridge/responders.hpp"

namespace {

using shell::platform::Header;

// Both headers must be present with exactly these values; their position and other headers do not
// matter.
bool has_cors_headers(const shell::platform::SchemeResponse& response) {
    bool origin = false, expose = false;
    for (const auto& header : response.headers) {
        origin |= header == Header{"Access-Control-Allow-Origin", "*"};
        expose |= header == Header{"Access-Control-Expose-Headers", "Shell-Response"};
    }
    return origin && expose;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    shell::platform::SchemeRequest request;
    static const char* const methods[] = {"POST", "OPTIONS", "GET", "PUT"};
    // A coin flip chooses between a known method and a random one, so that inputs get past the
    // first checks often enough. The index ranges here and below must follow the array lengths: 0
    // to 3 for four methods, 0 to 5 for six names.
    request.method = input.ConsumeBool() ? methods[input.ConsumeIntegralInRange(0, 3)]
                                         : input.ConsumeRandomLengthString(8);
    request.uri = input.ConsumeBool() ? "ipc://localhost/" + input.ConsumeRandomLengthString(64)
                                      : input.ConsumeRandomLengthString(64);
    // "content-type" stands beside "Content-Type" so that the same header can arrive in two
    // spellings, or twice.
    static const char* const names[] = {"Content-Type",     "Shell-Callback", "Shell-Error",
                                        "Shell-Invoke-Key", "Origin",         "content-type"};
    const int header_count = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < header_count; ++i) {
        std::string name = input.ConsumeBool() ? names[input.ConsumeIntegralInRange(0, 5)]
                                               : input.ConsumeRandomLengthString(16);
        std::string value;
        // Values 2 and 3 both land in the default, so random text is as likely as the two fixed
        // values together.
        switch (input.ConsumeIntegralInRange(0, 3)) {
            case 0:
                value = "application/json";
                break;
            case 1:
                value = "http://localhost:3000";
                break;
            default:
                value = input.ConsumeRandomLengthString(48);
        }
        request.headers.push_back({std::move(name), std::move(value)});
    }
    // This takes everything that is left, so it must come after all the other choices.
    const std::string body = input.ConsumeRemainingBytesAsString();
    request.body.assign(body.begin(), body.end());

    auto screened = shell::bridge::screen_bridge_request(request);
    // Screening gives either a finished response or a call. A response must carry the CORS
    // headers, or the page could not read it.
    if (auto* response = std::get_if<shell::platform::SchemeResponse>(&screened)) {
        if (!has_cors_headers(*response)) std::abort();
        return 0;
    }
    auto& call = std::get<shell::bridge::BridgeCall>(screened);
    // Headers must come through unchanged, in the same order and with duplicates kept.
    if (call.headers != request.headers) std::abort();
    // A body of raw bytes has nothing to serialise and skips these checks.
    if (auto* json = std::get_if<nlohmann::ordered_json>(&call.body)) {
        // A decoded body must serialise (commands and answers do that) into valid JSON.
        const std::string text = shell::bridge::dump_json(*json);
        if (!shell::bridge::check_json(text)) std::abort();
        auto answer = shell::bridge::scheme_answer(shell::bridge::JsonSuccess{text});
        if (!has_cors_headers(answer)) std::abort();
    }
    return 0;
}
