#pragma once

// Requests of the "ipc" scheme: the answer by method, and the decoding of a POST into a call.
//
// The handler's order: method_response (answer it when it gives one), then look the web view
// up (webview_not_found_response when it is gone), then decode_bridge_request (answer
// decoding_failure_response with the message when it fails).

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "shell/base/error.hpp"
#include "shell/base/recent_urls.hpp"
#include "shell/bridge/bridge_call.hpp"
#include "shell/platform/scheme.hpp"

namespace shell::bridge {

// The longest request body the scheme takes: room for a call that carries a large document
// (a PDF or an image of an invoice) as bytes, while a page cannot make the shell hold
// gigabytes. A longer body is refused with 413 and never decoded.
inline constexpr std::size_t kMaxRequestBodyBytes = 64 * 1024 * 1024;

// OPTIONS: 200, empty body, "Access-Control-Allow-Headers: *". Any method but OPTIONS and
// POST: 405 "only POST and OPTIONS are allowed". POST: none (decode it).
std::optional<platform::SchemeResponse> method_response(const platform::SchemeRequest& request);

// 500 "failed to acquire webview reference".
platform::SchemeResponse webview_not_found_response();

// 500 with the decoding failure's message.
platform::SchemeResponse decoding_failure_response(std::string_view message);

// How a call's body is read: as bytes, or as JSON.
enum class BodyForm { raw, json };

// A request's head decoded: the call without its body and headers, and how to read the body.
struct BridgeHead {
    BridgeCall call;
    BodyForm form = BodyForm::raw;
};

// Decodes a POST's head: command identifier, content type, invoke key, page address, callback
// id, error id, in that order; the first failure is the result. The request's address and
// Origin are parsed through `recent`, which callers on one thread keep between calls.
Result<BridgeHead> decode_bridge_head(const platform::SchemeRequest& request, RecentUrls& recent);

// Bodies from this size on are decoded off the main thread, and their long byte arrays are
// kept as bytes (json_bytes.hpp); shorter ones are decoded where they arrive.
inline constexpr std::size_t kLargeBodyBytes = 64 * 1024;

// The call's body: raw bytes as they are; JSON parsed (an empty body, and "{}", give an empty
// object), a parse failure being the JSON parser's message.
Result<CallBody> decode_bridge_body(BodyForm form, std::vector<std::uint8_t> body);

// The head, then the body, then the headers: the whole request as one call. The overload
// without `recent` parses the addresses afresh.
Result<BridgeCall> decode_bridge_request(platform::SchemeRequest request, RecentUrls& recent);
Result<BridgeCall> decode_bridge_request(platform::SchemeRequest request);

// The method check and the decoding in one, for callers that found the web view already:
// either the call, or the response to send.
std::variant<BridgeCall, platform::SchemeResponse> screen_bridge_request(
    platform::SchemeRequest request);

}  // namespace shell::bridge
