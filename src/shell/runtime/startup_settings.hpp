#pragma once

// The shell's start-up settings: what a program hands to the shell with its context.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/entropy.hpp"
#include "shell/base/error.hpp"
#include "shell/menu/menu_model.hpp"

namespace shell {

class ShellServices;
class CommandFamily;

// Runs once when the loop is ready, after the configured windows exist.
using SetupStep = std::function<Result<void>(ShellServices&)>;
// Command families of the program's own, registered after the channel family.
using FamilyMaker = std::function<std::vector<std::unique_ptr<CommandFamily>>()>;

struct StartupSettings {
    SetupStep setup;                  // the default does nothing
    FamilyMaker extra_families;       // none by default; the shipped program gives none
    std::optional<menu::MenuBar> menu;  // none given: see use_default_menu
    bool use_default_menu = true;
    std::string invoke_key;        // 20 characters, new every run
    std::string transport_script;  // the bridge's transport script, rendered with the key
    // No handler for program-defined commands, no page-load hook, no further URL schemes or
    // command families, no pre-registered state and no event listeners: this shell's default
    // record has none, and no program here gives any.

    // The default record with a fresh invoke key; fails when the entropy source does.
    static Result<StartupSettings> make_default();
    static Result<StartupSettings> make_default(const ByteSource& entropy);
};

}  // namespace shell
