#include "shell/commands/window_family.hpp"

#include <atomic>
#include <future>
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

// One main-thread step and the task that waits for it. Exactly one of "the step starts" and
// "the waiter gives up" happens: a step that reaches the main thread after its waiter gave up
// does nothing (a late toggle would surprise the page, which was told it failed), and a waiter
// whose time ran out while the step was already running waits for that step's answer.
struct MainThreadStep {
    enum class Phase { pending, started, abandoned };
    std::atomic<Phase> phase{Phase::pending};
    std::promise<Result<nlohmann::json>> outcome;

    bool start() { return leave_pending(Phase::started); }
    bool give_up() { return leave_pending(Phase::abandoned); }

private:
    bool leave_pending(Phase next) {
        auto expected = Phase::pending;
        return phase.compare_exchange_strong(expected, next);
    }
};

// Runs `query` on the main thread for the call's window, off the dispatching thread, and
// answers with its value.
template <class Query>
CommandHandler window_task(Query query) {
    return [query](CommandInvocation call, ShellServices& shell) {
        shell.spawn([call = std::move(call), &shell, query] {
            auto window = target_window(call, shell);
            if (!window) return answer_failure(call, window.error());
            // Shared with the main-thread step, which may run after the wait is over.
            auto step = std::make_shared<MainThreadStep>();
            auto outcome = step->outcome.get_future();
            const bool answered = shell.run_on_main([step, target = *window, &shell, query] {
                if (!step->start()) return;
                // The window may have closed since the lookup on this task's thread; the main
                // thread's registry is the current one. A new window under the same label has
                // a new id.
                const auto current = shell.find_window(target.label);
                if (!current || current->id != target.id) {
                    step->outcome.set_value(fail("window not found"));
                    return;
                }
                step->outcome.set_value(query(shell.platform(), target.id));
            });
            if (!answered && step->give_up()) {
                return answer_failure(call, "failed to receive message");
            }
            auto result = outcome.get();
            if (!result) return answer_failure(call, result.error());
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
