#include "lib/app_lib.hpp"

#include <cstdio>
#include <cstdlib>

#include "context/context_builder.hpp"
#include "lib/platform_options.hpp"
#include "shell/base/fatal_report.hpp"
#include "shell/platform/gtk/gtk_platform.hpp"

namespace app_lib {

namespace {

constexpr int kFatalExitCode = 101;

#ifdef TALVESCO_DEVELOPMENT_BUILD
constexpr auto kBuildKind = shell::window::BuildKind::development;
#else
constexpr auto kBuildKind = shell::window::BuildKind::release;
#endif

// The program's setup step: nothing to do.
shell::Result<void> setup(shell::ShellServices&) { return {}; }

}  // namespace

StartupSeams default_seams(const CommandLine& command_line) {
    const bool automation = command_line.automation;
    return StartupSeams{
        .entropy = [](std::span<std::uint8_t> out) { return shell::fill_random(out); },
        .create_thread = &pthread_create,
        .build_context = &talvesco::context::inner,
        .make_platform =
            [automation](const shell::ApplicationContext& context) {
                return shell::platform::gtk::make_gtk_platform(
                    platform_options(context, kBuildKind, automation));
            },
        .build_kind = kBuildKind,
        .setup = &setup,
        .automation = automation,
    };
}

int run_startup(const StartupSeams& seams) {
    // The delivered program is never driven from outside: it refuses before it makes anything.
    if (seams.automation && seams.build_kind == shell::window::BuildKind::release) {
        std::fputs("shell: a release build accepts no WebDriver session\n", stderr);
        return kFatalExitCode;
    }

    // 1-2: the shell's default start-up settings with a fresh invoke key, and our setup step.
    auto settings = shell::StartupSettings::make_default(seams.entropy);
    if (!settings) {
        shell::report_fatal(settings.error().message);
        return kFatalExitCode;
    }
    settings->setup = seams.setup;
    settings->extra_families = seams.extra_families;

    // 3-4: the context, built on its own thread with an 8 MiB stack, and joined.
    auto built = build_on_own_thread(seams.build_context, kContextThreadStackSize,
                                     seams.create_thread);
    if (!built) {
        shell::report_fatal(built.error().message);
        return kFatalExitCode;
    }
    if (!*built) {
        std::fputs("shell: failed to create the generated application context\n", stderr);
        return kFatalExitCode;
    }

    // 5: hand settings and context to the shell, which builds the application and runs it.
    auto exit_code = shell::Shell::build_and_run(std::move(*settings), std::move(**built),
                                                 seams.make_platform, seams.build_kind);
    if (!exit_code) {
        shell::report_fatal("shell: failed to run the application: " + exit_code.error().message);
        return kFatalExitCode;
    }
    return *exit_code;
}

void run(std::span<const std::string_view> arguments) {
    const int code = run_startup(default_seams(read_command_line(arguments)));
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

}  // namespace app_lib
