/*
 * Carries a command task's work over to the main thread and brings the outcome back. The waiting
 * task and the queued step share one MainThreadStep: its phase settles whether the step may still
 * begin, and its promise carries the result. await_main_thread must run off the main thread, since
 * it blocks on that promise. The other functions turn outcomes into JSON or into an answer to the
 * page.
 */
#include "shell/commands/main_thread_step.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include "shell/commands/answers.hpp"
#include "shell/commands/argument_forms.hpp"
#include "shell/commands/arguments.hpp"

namespace shell {

namespace {

// How long a step that began may take to finish (clearing website data answers late).
constexpr auto kFinishLimit = std::chrono::seconds(60);

struct MainThreadStep {
    enum class Phase { pending, started, abandoned };
    std::atomic<Phase> phase{Phase::pending};
    std::once_flag finished;
    std::promise<StepResult> outcome;

    // Called by the main thread; false means the waiter has given up and the work must not run.
    bool start() { return leave_pending(Phase::started); }
    bool give_up() { return leave_pending(Phase::abandoned); }
    // Setting a promise twice throws, so call_once lets a second answer pass without effect.
    void finish(StepResult result) {
        std::call_once(finished, [&] { outcome.set_value(std::move(result)); });
    }

private:
    // The compare-exchange succeeds only from pending, so of start() and give_up() just one
    // returns true, whichever thread comes first.
    bool leave_pending(Phase next) {
        auto expected = Phase::pending;
        return phase.compare_exchange_strong(expected, next);
    }
};

}  // namespace

StepResult await_main_thread(ShellServices& shell, MainThreadWork work) {
    // Shared with the main-thread step, which may run after the wait is over.
    auto step = std::make_shared<MainThreadStep>();
    auto outcome = step->outcome.get_future();
    const bool answered = shell.run_on_main([step, work = std::move(work)] {
        if (!step->start()) return;
        // The callback holds its own reference to the step, so an answer that comes after the
        // waiter has left still finds a live promise.
        work([step](StepResult result) { step->finish(std::move(result)); });
    });
    // If give_up() loses here, the work has already begun, and the wait below goes on for its real
    // outcome.
    if (!answered && step->give_up()) return fail("failed to receive message");
    if (outcome.wait_for(kFinishLimit) != std::future_status::ready)
        return fail("failed to receive message");
    return outcome.get();
}

StepResult null_or_failure(const Result<void>& result) {
    if (!result) return std::unexpected(result.error());
    return nlohmann::ordered_json(nullptr);
}

void answer_step(const CommandInvocation& call, const StepResult& result) {
    if (!result) return answer_failure(call, result.error());
    answer_ordered(call, *result);
}

void create_window_from_options(CommandInvocation call, ShellServices& shell) {
    // The definition is read in the task, so a bad one is answered without using the main thread.
    // `shell` is held by reference and must outlive the task.
    shell.spawn([call = std::move(call), &shell] {
        auto definition =
            read_window_definition(ArgumentReader(call.call.body, call.command), "options");
        if (!definition) return answer_failure(call, definition.error());
        answer_step(call, await_main_thread(shell, [&shell, definition = std::move(*definition)](
                                                       StepDone done) {
            done(null_or_failure(shell.create_window(definition)));
        }));
    });
}

}  // namespace shell
