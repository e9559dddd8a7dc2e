#include "shell/commands/window_family.hpp"

#include <memory>

#include "shell/commands/answers.hpp"
#include "shell/commands/arguments.hpp"

namespace shell {

namespace {

// The window a call acts on: "label" absent, null or empty means the calling web view's
// window; any other label is looked up exactly.
Result<WindowRef> target_window(const CommandInvocation& call, ShellServices& shell) {
    auto label = ArgumentReader(call.call.body, call.command).optional_text("label");
    if (!label) return std::unexpected(label.error());
    const std::string wanted = (*label && !(*label)->empty()) ? **label : call.window_label;
    auto window = shell.find_window(wanted);
    if (!window) return fail("window not found");
    return *window;
}

// Runs `query` on the main thread for the call's window, off the dispatching thread, and
// answers with its value.
template <class Query>
CommandHandler window_task(Query query) {
    return [query](CommandInvocation call, ShellServices& shell) {
        shell.spawn([call = std::move(call), &shell, query] {
            auto window = target_window(call, shell);
            if (!window) return answer_failure(call, window.error());
            // Shared with the main-thread task, which may run after a timeout.
            auto result = std::make_shared<nlohmann::json>();
            const auto id = window->id;
            const bool answered = shell.run_on_main([result, id, &shell, query] {
                *result = query(shell.platform(), id);
            });
            if (!answered) return answer_failure(call, "failed to receive message");
            answer(call, *result);
        });
    };
}

}  // namespace

Result<void> WindowFamily::register_commands(const nlohmann::json*) {
    if (auto added = add("title", window_task([](platform::Platform& p, platform::WindowId w) {
            return nlohmann::json(p.window_title(w));
        }));
        !added) {
        return added;
    }
    // Restore when maximised, maximise otherwise; a window that is not resizable stays.
    return add("internal_toggle_maximize",
               window_task([](platform::Platform& p, platform::WindowId w) {
                   if (p.is_resizable(w)) p.set_maximized(w, !p.is_maximized(w));
                   return nlohmann::json(nullptr);
               }));
}

}  // namespace shell
