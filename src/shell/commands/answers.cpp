#include "shell/commands/answers.hpp"

#include "shell/bridge/json_text.hpp"

namespace shell {

void answer(const CommandInvocation& invocation, const nlohmann::json& value) {
    invocation.responder.respond(bridge::JsonSuccess{bridge::dump_json(value)});
}

void answer_failure(const CommandInvocation& invocation, const std::string& message) {
    invocation.responder.respond(bridge::CallFailure{nlohmann::json(message)});
}

}  // namespace shell
