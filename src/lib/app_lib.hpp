#pragma once

#include <span>
#include <string_view>

#include "lib/command_line.hpp"
#include "lib/context_thread.hpp"
#include "shell/base/entropy.hpp"
#include "shell/runtime/shell.hpp"

namespace app_lib {

// Builds the application context and hands it to the shell; after a successful start it does
// not return: the process ends when the event loop ends. `arguments`: the command line without
// the program's name (see command_line.hpp).
[[noreturn]] void run(std::span<const std::string_view> arguments = {});

// The outside pieces the start-up sequence uses, replaceable in tests.
struct StartupSeams {
    shell::ByteSource entropy;         // the invoke key's random bytes
    ThreadCreator create_thread;       // the context thread
    ContextBuilder build_context;      // `inner`
    shell::PlatformFactory make_platform;
    shell::window::BuildKind build_kind = shell::window::BuildKind::release;
    shell::SetupStep setup;            // the program's setup step (it does nothing)
    shell::FamilyMaker extra_families;  // none: only test programs add command families
    bool automation = false;            // started for a WebDriver session
};

StartupSeams default_seams(const CommandLine& command_line = {});

// The start-up sequence; returns the process's exit code (101 for every fatal failure).
int run_startup(const StartupSeams& seams);

}  // namespace app_lib
