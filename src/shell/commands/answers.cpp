/*
 * Sends a command's result through its invocation's responder, either as serialized JSON text or
 * as a failure whose payload is the message held as a JSON string.
 */
#include "shell/commands/answers.hpp"

#include "shell/bridge/json_text.hpp"

namespace shell {

void answer(const CommandInvocation& invocation, const nlohmann::ordered_json& value) {
    invocation.responder.respond(bridge::JsonSuccess{bridge::dump_json(value)});
}

void answer_ordered(const CommandInvocation& invocation, const nlohmann::ordered_json& value) {
    // Bytes that are not valid UTF-8 go out as replacement characters, where the default error
    // handler would throw.
    invocation.responder.respond(bridge::JsonSuccess{
        value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)});
}

void answer_failure(const CommandInvocation& invocation, const std::string& message) {
    invocation.responder.respond(bridge::CallFailure{nlohmann::ordered_json(message)});
}

}  // namespace shell
