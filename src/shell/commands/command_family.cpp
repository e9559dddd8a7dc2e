/*
 * Keeps a family's table of handlers by command name: initialise fills it through
 * register_commands and add, and dispatch looks up each call in it and runs the handler on the
 * calling thread.
 */
#include "shell/commands/command_family.hpp"

namespace shell {

Result<void> CommandFamily::initialise(const nlohmann::ordered_json* settings) {
    if (initialised_) return {};
    initialised_ = true;
    return register_commands(settings);
}

Result<void> CommandFamily::add(std::string command, CommandHandler handler) {
    if (commands_.contains(command)) {
        return fail("command family " + name_ + " registers " + command + " twice");
    }
    commands_.emplace(std::move(command), std::move(handler));
    return {};
}

bool CommandFamily::dispatch(CommandInvocation&& invocation, ShellServices& services) const {
    const auto found = commands_.find(invocation.command);
    // Nothing has been moved yet, so the caller still holds the whole invocation and can answer
    // it.
    if (found == commands_.end()) return false;
    found->second(std::move(invocation), services);
    return true;
}

}  // namespace shell
