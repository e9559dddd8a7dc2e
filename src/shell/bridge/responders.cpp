/*
 * Encodes one CallOutcome for either of two routes. On the scheme it becomes a response whose
 * header tells success from failure; on the message channel it becomes a script, where the choice
 * of callback or error id tells them apart. The two responder factories wrap these encoders in
 * closures that own the function to finish with.
 */
#include "shell/bridge/responders.hpp"

#include <utility>

#include "shell/bridge/callback_script.hpp"
#include "shell/bridge/json_bytes.hpp"
#include "shell/bridge/json_text.hpp"

namespace shell::bridge {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

platform::SchemeResponse answer(std::string_view verdict, std::string_view content_type,
                                std::vector<std::uint8_t> body) {
    platform::SchemeResponse response;
    response.status = 200;
    // Room for the two CORS headers, the verdict and the content type.
    response.headers.reserve(4);
    add_scheme_cors_headers(response);
    // A failed call has status 200 too, so this header is what marks it as failed.
    response.headers.push_back({std::string(response_header), std::string(verdict)});
    response.headers.push_back({"Content-Type", std::string(content_type)});
    response.body = std::move(body);
    return response;
}

}  // namespace

void add_scheme_cors_headers(platform::SchemeResponse& response) {
    response.headers.push_back({"Access-Control-Allow-Origin", "*"});
    // Without this a page of another origin could not read the verdict header.
    response.headers.push_back({"Access-Control-Expose-Headers", std::string(response_header)});
}

platform::SchemeResponse plain_text_response(int status, std::string_view text) {
    platform::SchemeResponse response;
    response.status = status;
    add_scheme_cors_headers(response);
    response.headers.push_back({"Content-Type", "text/plain"});
    response.body = bytes_of(text);
    return response;
}

// Taken by value so that raw bytes can be moved into the response without a copy.
platform::SchemeResponse scheme_answer(CallOutcome outcome) {
    if (auto* json = std::get_if<JsonSuccess>(&outcome)) {
        return answer("ok", "application/json", bytes_of(json->json));
    }
    if (auto* raw = std::get_if<RawSuccess>(&outcome)) {
        return answer("ok", "application/octet-stream", std::move(raw->bytes));
    }
    return answer("error", "application/json",
                  bytes_of(dump_json(std::get<CallFailure>(outcome).value)));
}

CallResponder scheme_responder(platform::SchemeResponder finish) {
    return CallResponder([finish = std::move(finish)](CallOutcome outcome) {
        finish(scheme_answer(std::move(outcome)));
    });
}

std::string message_answer_script(const CallOutcome& outcome, std::uint32_t callback,
                                  std::uint32_t error) {
    if (auto* json = std::get_if<JsonSuccess>(&outcome)) {
        auto script = callback_script(callback, json->json);
        if (script) return std::move(*script);
        // A success whose JSON text is refused thus ends at the error id. The message is encoded
        // as a string literal first, so it is valid JSON and needs no further check.
        return callback_script_for_valid_json(error, json_string_literal(script.error().message));
    }
    if (auto* raw = std::get_if<RawSuccess>(&outcome)) {
        std::string json;
        // Bytes 1 and 255 become the text [1,255].
        append_byte_array_text(json, raw->bytes);
        return callback_script_for_valid_json(callback, json);
    }
    return callback_script_for_valid_json(error, dump_json(std::get<CallFailure>(outcome).value));
}

CallResponder message_responder(std::uint32_t callback, std::uint32_t error, ScriptPoster post) {
    return CallResponder([callback, error, post = std::move(post)](CallOutcome outcome) {
        post(message_answer_script(outcome, callback, error));
    });
}

}  // namespace shell::bridge
