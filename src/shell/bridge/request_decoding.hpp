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
#include "shell/platform/platform.hpp"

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

// Decodes a POST: command identifier, content type, invoke key, page address, callback id,
// error id, body, headers, in that order; the first failure is the result. The request's
// address and Origin are parsed through `recent`, which callers on one thread keep between
// calls; the overload without one parses them afresh.
Result<BridgeCall> decode_bridge_request(platform::SchemeRequest request, RecentUrls& recent);
Result<BridgeCall> decode_bridge_request(platform::SchemeRequest request);

// The method check and the decoding in one, for callers that found the web view already:
// either the call, or the response to send.
std::variant<BridgeCall, platform::SchemeResponse> screen_bridge_request(
    platform::SchemeRequest request);

}  // namespace shell::bridge
