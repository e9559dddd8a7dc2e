#pragma once

// A command task's native work: one step on the main thread, and the task that waits for its
// outcome.

#include <functional>

#include <nlohmann/json.hpp>

#include "shell/base/error.hpp"
#include "shell/commands/command_family.hpp"
#include "shell/commands/shell_services.hpp"

namespace shell {

// A step's outcome: a JSON value whose object members keep their order, or a failure.
using StepResult = Result<nlohmann::ordered_json>;
// Delivers a step's outcome; the first call counts. Called on the main thread.
using StepDone = std::function<void(StepResult)>;
// The step: runs on the main thread and calls `done`, at once or on a later turn of the loop.
using MainThreadWork = std::function<void(StepDone done)>;

// Runs `work` on the main thread and waits for its outcome, off the main thread. Exactly one of
// "the step starts" and "the waiter gives up" happens: a step that reaches the main thread
// after its waiter gave up does nothing (a late toggle would surprise the page, which was told
// it failed), and a waiter whose time ran out while the step was already running waits for
// that step's answer. A step that started but does not finish within a minute, or a main
// thread that does not answer, gives "failed to receive message".
StepResult await_main_thread(ShellServices& shell, MainThreadWork work);

// Null for a success, the failure otherwise.
StepResult null_or_failure(const Result<void>& result);
// Answers the call with the step's value or failure.
void answer_step(const CommandInvocation& call, const StepResult& result);

// create (window family) and create_webview_window (webview family): a window and its web view
// from the definition in "options", made on the main thread from a task.
void create_window_from_options(CommandInvocation call, ShellServices& shell);

}  // namespace shell
