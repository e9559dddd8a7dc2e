#pragma once

// The two ways an outcome reaches the page: the "ipc" scheme's response, and a callback script
// for the message channel. Also the plain responses of the scheme that come from no call.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/bridge/bridge_call.hpp"
#include "shell/platform/scheme.hpp"

namespace shell::bridge {

// Adds the two headers that every response of the "ipc" scheme carries.
void add_scheme_cors_headers(platform::SchemeResponse& response);

// A response with a text/plain body (and the scheme's CORS headers).
platform::SchemeResponse plain_text_response(int status, std::string_view text);

// The answer to a call on the scheme: status 200, Shell-Response "ok" or "error", the body.
platform::SchemeResponse scheme_answer(CallOutcome outcome);

// A responder that finishes the scheme request with scheme_answer. Callable from any thread;
// `finish` is the platform's, which completes the request on the main thread.
CallResponder scheme_responder(platform::SchemeResponder finish);

// The callback script that answers a message-channel call: a failure's JSON to `error`, raw
// bytes as a JSON array of numbers to `callback`, JSON text to `callback`. When no script can
// be made (the JSON text is not valid), the script passing that failure's message as a JSON
// string to `error`.
std::string message_answer_script(const CallOutcome& outcome, std::uint32_t callback,
                                  std::uint32_t error);

// Posts a script to the main thread, where it is evaluated in the calling web view; scripts
// posted from one thread are evaluated in posting order.
using ScriptPoster = std::function<void(std::string script)>;

// A responder that builds message_answer_script on the answering thread and hands it to
// `post`.
CallResponder message_responder(std::uint32_t callback, std::uint32_t error, ScriptPoster post);

}  // namespace shell::bridge
