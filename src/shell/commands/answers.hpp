#pragma once

// How a command answers the page: a JSON value, or a failure with a message.

#include <string>

#include <nlohmann/json.hpp>

#include "shell/base/error.hpp"
#include "shell/commands/command_family.hpp"

namespace shell {

void answer(const CommandInvocation& invocation, const nlohmann::ordered_json& value);
// A value whose object members go out in the order they were added.
void answer_ordered(const CommandInvocation& invocation, const nlohmann::ordered_json& value);
void answer_failure(const CommandInvocation& invocation, const std::string& message);
inline void answer_failure(const CommandInvocation& invocation, const Error& error) {
    answer_failure(invocation, error.message);
}

}  // namespace shell
