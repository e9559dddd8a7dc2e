#pragma once

// A command family serves the page's "plugin:<family>|<command>" calls. Each family registers
// its commands by name once; the bridge has already admitted a call when it reaches dispatch.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/base/error.hpp"
#include "shell/bridge/access_authority.hpp"
#include "shell/bridge/bridge_call.hpp"
#include "shell/commands/shell_services.hpp"

namespace shell {

struct CommandInvocation {
    std::string command;  // the name after "|"
    bridge::BridgeCall call;
    std::string webview_label;
    std::string window_label;
    // The calling web view's document that made the call (its committed generation).
    platform::DocumentGeneration document = 0;
    std::optional<std::vector<CommandGrant>> grants;  // absent when the check did not decide
    bridge::CallResponder responder;
};

using CommandHandler = std::function<void(CommandInvocation, ShellServices&)>;

class CommandFamily {
public:
    explicit CommandFamily(std::string family_name) : name_(std::move(family_name)) {}
    virtual ~CommandFamily() = default;
    CommandFamily(const CommandFamily&) = delete;
    CommandFamily& operator=(const CommandFamily&) = delete;

    const std::string& name() const { return name_; }

    // Registers the commands at the first call only; later calls change nothing.
    Result<void> initialise(const nlohmann::ordered_json* settings);

    // Runs the command; false when the family has no command of that name.
    bool dispatch(CommandInvocation&& invocation, ShellServices& services) const;

    // Whether a command of that name is registered (after `initialise`); for tools that list
    // what the program serves.
    bool serves(std::string_view command) const { return commands_.contains(command); }

    // The navigation hook: true allows. Built-in families allow everything.
    virtual bool allows_navigation(std::string_view /*address*/) const { return true; }

protected:
    virtual Result<void> register_commands(const nlohmann::ordered_json* settings) = 0;
    // A name given twice is a programming error, reported at start-up.
    Result<void> add(std::string command, CommandHandler handler);

private:
    std::string name_;
    bool initialised_ = false;
    std::map<std::string, CommandHandler, std::less<>> commands_;
};

}  // namespace shell
