#pragma once

// Texts posted to the "ipc" message handler: decoding into a call, and the console script that
// answers a text that is not a call message.

#include <optional>
#include <string>
#include <string_view>

#include "shell/base/error.hpp"
#include "shell/base/url.hpp"
#include "shell/bridge/bridge_call.hpp"

namespace shell::bridge {

// Decodes the JSON message object {cmd, callback, error, payload, options,
// __SHELL_INVOKE_KEY__}; `page_address` is the address that the call is attributed to.
// options may be absent or null; options.headers (absent or null: no headers) maps names to
// texts; options.customProtocolIpcBlocked, when present, is a boolean and changes nothing.
// Failure: the JSON parser's message, or a message naming the member that does not fit.
Result<BridgeCall> decode_bridge_message(std::string_view text, const Url& page_address);

// The same decoding through a parse of the whole document. decode_bridge_message reads the
// messages the page's transport sends in one pass and hands every other text to this one;
// both give the same result for every text (the tests and a fuzzer compare them).
Result<BridgeCall> decode_bridge_message_in_full(std::string_view text, const Url& page_address);

// The invoke key of a text that ends the way the page's transport ends every message, with
// `,"__SHELL_INVOKE_KEY__":"<key>"}` (the key plain printable ASCII): found without reading the
// rest, so that a call with a wrong key costs nothing more. Absent for any other ending; the
// decoders then find the key. A text that ends so gets the same key from both decoders, since
// the last of repeated members wins.
std::optional<std::string_view> trailing_invoke_key(std::string_view text);

// console.error(T), T being `message` as a JSON string literal.
std::string console_error_script(std::string_view message);

}  // namespace shell::bridge
