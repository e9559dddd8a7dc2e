#include "lib/app_lib.hpp"

#include <cstdio>
#include <cstdlib>

#include "context/context_builder.hpp"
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

StartupSeams default_seams() {
    return StartupSeams{
        .entropy = [](std::span<std::uint8_t> out) { return shell::fill_random(out); },
        .create_thread = &pthread_create,
        .build_context = &talvesco::context::inner,
        .make_platform =
            [](const shell::ApplicationContext& context) {
                using shell::platform::gtk::GtkPlatformOptions;
                GtkPlatformOptions options{
                    .application_name = context.settings.product_name.value_or(
                        context.package_info.name),
                    .application_id = context.settings.identifier,
                    .resource_folder_name = std::string(context.package_info.package_name),
                };
                if (const auto& icon = context.default_window_icon) {
                    options.icon = shell::platform::gtk::IconImage{
                        {icon->pixels.begin(), icon->pixels.end()}, icon->width, icon->height};
                }
                return shell::platform::gtk::make_gtk_platform(options);
            },
        .build_kind = kBuildKind,
        .setup = &setup,
    };
}

int run_startup(const StartupSeams& seams) {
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

void run() {
    const int code = run_startup(default_seams());
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

}  // namespace app_lib
