#pragma once

#include "lib/context_thread.hpp"
#include "shell/base/entropy.hpp"
#include "shell/runtime/shell.hpp"

namespace app_lib {

// Builds the application context and hands it to the shell; after a successful start it does
// not return: the process ends when the event loop ends.
[[noreturn]] void run();

// The outside pieces the start-up sequence uses, replaceable in tests.
struct StartupSeams {
    shell::ByteSource entropy;         // the invoke key's random bytes
    ThreadCreator create_thread;       // the context thread
    ContextBuilder build_context;      // `inner`
    shell::PlatformFactory make_platform;
    shell::window::BuildKind build_kind = shell::window::BuildKind::release;
    shell::SetupStep setup;            // the program's setup step (it does nothing)
    shell::FamilyMaker extra_families;  // none: only test programs add command families
};

StartupSeams default_seams();

// The start-up sequence; returns the process's exit code (101 for every fatal failure).
int run_startup(const StartupSeams& seams);

}  // namespace app_lib
