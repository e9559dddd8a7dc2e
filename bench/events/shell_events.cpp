// The development program with one addition for event_roundtrip.py: a line "raise <count>" on
// standard input makes the shell raise <count> events named "bench" from native code (payload
// 0, 1, ...), as a program's own code would, from a thread of its own.

#include <cstdio>
#include <string>
#include <thread>

#include "lib/app_lib.hpp"

namespace {

void raise_from_stdin(shell::ShellServices& shell) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        unsigned count = 0;
        if (std::sscanf(line, "raise %u", &count) != 1) continue;
        for (unsigned i = 0; i < count; ++i) {
            if (auto emitted = shell.page_events().emit_event("bench", std::to_string(i));
                !emitted) {
                std::fprintf(stderr, "bench: emit failed: %s\n", emitted.error().message.c_str());
                break;
            }
        }
    }
}

}  // namespace

int main() {
    auto seams = app_lib::default_seams();
    seams.setup = [](shell::ShellServices& shell) -> shell::Result<void> {
        // Blocks on standard input for the life of the process, which ends without joining it.
        std::thread(raise_from_stdin, std::ref(shell)).detach();
        return {};
    };
    return app_lib::run_startup(seams);
}
