/*
 * Serves web view commands, mostly in two halves: arguments are read on a pool task, then a step
 * does the native work on the main thread. A table pairs names with functions that read arguments
 * and return such a step; webview_command wraps an entry into a handler that finds the web view,
 * checks it again on the main thread and sends the step's outcome back. The helpers plain and
 * setter build the simple entries. Listing and creating web views have handlers of their own,
 * since they do not start from an existing target.
 */
#include "shell/commands/webview/webview_family.hpp"

#include <string>
#include <utility>
#include <vector>

#include "shell/commands/answers.hpp"
#include "shell/commands/argument_forms.hpp"
#include "shell/commands/arguments.hpp"
#include "shell/commands/main_thread_step.hpp"
#include "shell/commands/result_shapes.hpp"

namespace shell {

namespace {

using nlohmann::ordered_json;
using platform::Platform;
using platform::WebViewId;

// What a command does on the main thread to the web view it found; it calls `done` once.
using WebviewStep = std::function<void(ShellServices&, const WebViewRef&, StepDone)>;
// Reads a command's arguments other than "label" and gives its step.
using WebviewCommand = std::function<Result<WebviewStep>(const ArgumentReader&, const CommandInvocation&, ShellServices&)>;

// Absent, null or empty: the calling web view's (or its window's) label.
std::string label_or(const std::optional<std::string>& label, const std::string& fallback) {
    // The result is an owned copy. With the fallback "main", a label of "" or none gives "main",
    // while "side" gives "side".
    return label && !label->empty() ? *label : fallback;
}

// Reads the arguments ("label" first), finds the web view, and runs the step on the main
// thread from a task, answering with its outcome.
CommandHandler webview_command(WebviewCommand command) {
    // The task owns the call, which is moved into it, but holds shell by reference, so shell has
    // to outlive the task. Returning answer_failure both answers the call and ends the task.
    return [command](CommandInvocation call, ShellServices& shell) {
        shell.spawn([call = std::move(call), &shell, command] {
            const ArgumentReader args(call.call.body, call.command);
            auto label = args.optional_text("label");
            if (!label) return answer_failure(call, label.error());
            // Arguments are read before the lookup, so a call with both a bad value and an unknown
            // label reports the bad value.
            auto step = command(args, call, shell);
            if (!step) return answer_failure(call, step.error());
            auto webview = shell.find_webview(label_or(*label, call.webview_label));
            if (!webview) return answer_failure(call, "webview not found");
            answer_step(call, await_main_thread(shell, [&shell, target = *webview,
                                                        step = std::move(*step)](StepDone done) {
                // Closed (or replaced) since the lookup on the task's thread: gone.
                const auto current = shell.find_webview(target.label);
                // The id is compared as well as the label. If "side" had id 4, was closed and was
                // made again with id 9, the label is found but the step must not touch the
                // newcomer.
                if (!current || current->id != target.id) return done(fail("webview not found"));
                // Passing current rather than target lets the step see the window label as it is
                // now, for instance after a reparent between the two lookups.
                step(shell, *current, std::move(done));
            }));
        });
    };
}

// A step of the platform that cannot fail, with no arguments of its own.
template <class Apply>
WebviewCommand plain(Apply apply) {
    // The arguments are not looked at, so a surplus one is not reported here. The inner step hands
    // on what apply returns at once, which meets the rule of a single call to done.
    return [apply](const ArgumentReader&, const CommandInvocation&, ShellServices&) -> Result<WebviewStep> {
        return WebviewStep([apply](ShellServices& shell, const WebViewRef& webview, StepDone done) {
            done(apply(shell.platform(), webview.id));
        });
    };
}

// A command with the argument "value" read by `read`; `set` cannot fail.
template <class Read, class Set>
WebviewCommand setter(Read read, Set set) {
    // The work is split by thread: read runs on the task, set on the main thread with the value
    // kept inside the step.
    return [read, set](const ArgumentReader& args, const CommandInvocation&, ShellServices&) -> Result<WebviewStep> {
        auto value = read(args, "value");
        // The error leaves before a step exists, so a bad value does not reach the platform.
        if (!value) return std::unexpected(value.error());
        return WebviewStep([set, value = std::move(*value)](ShellServices& shell, const WebViewRef& webview,
                                                            StepDone done) {
            set(shell.platform(), webview.id, value);
            // Whatever set returns is dropped; JSON null is the answer for success.
            done(ordered_json(nullptr));
        });
    };
}

// The table is built on each call and returned by value, so the registration loop may move the
// commands out of it.
std::vector<std::pair<std::string, WebviewCommand>> webview_commands() {
    return {
        {"webview_position", plain([](Platform& p, WebViewId v) -> StepResult {
             return pixel_position_json(p.webview_position(v));
         })},
        {"webview_size", plain([](Platform& p, WebViewId v) -> StepResult {
             return pixel_size_json(p.webview_size(v));
         })},
        {"print", plain([](Platform& p, WebViewId v) -> StepResult {
             p.print_webview(v);
             return ordered_json(nullptr);
         })},
        {"webview_hide", plain([](Platform& p, WebViewId v) -> StepResult {
             p.set_webview_visible(v, false);
             return ordered_json(nullptr);
         })},
        {"webview_show", plain([](Platform& p, WebViewId v) -> StepResult {
             p.set_webview_visible(v, true);
             return ordered_json(nullptr);
         })},
        {"set_webview_focus", plain([](Platform& p, WebViewId v) -> StepResult {
             p.set_webview_focus(v);
             return ordered_json(nullptr);
         })},
        {"clear_all_browsing_data", [](const ArgumentReader&, const CommandInvocation&, ShellServices&) -> Result<WebviewStep> {
             return WebviewStep([](ShellServices& shell, const WebViewRef& webview, StepDone done) {
                 // The outcome arrives through a callback, so done is copied into it and the
                 // answer waits for that report. Calling done in the step as well would break the
                 // rule of one call.
                 shell.platform().clear_browsing_data(webview.id, [done](Result<void> cleared) {
                     done(null_or_failure(cleared));
                 });
             });
         }},
        {"webview_close", [](const ArgumentReader&, const CommandInvocation&, ShellServices&) -> Result<WebviewStep> {
             return WebviewStep([](ShellServices& shell, const WebViewRef& webview, StepDone done) {
                 // The shell closes by label. webview_command has compared the id just before, in
                 // the same turn on the main thread, so the label still means the web view that
                 // was asked for.
                 done(null_or_failure(shell.close_webview(webview.label)));
             });
         }},
        {"set_webview_auto_resize", setter([](const ArgumentReader& a, std::string_view k) { return a.flag(k); },
                                           [](Platform& p, WebViewId v, bool on) { p.set_webview_auto_resize(v, on); })},
        {"set_webview_zoom", setter(read_zoom, [](Platform& p, WebViewId v, double zoom) { p.set_webview_zoom(v, zoom); })},
        {"set_webview_size", setter(read_size, [](Platform& p, WebViewId v, const auto& size) { p.set_webview_size(v, size); })},
        {"set_webview_position", setter(read_position, [](Platform& p, WebViewId v, const auto& at) { p.set_webview_position(v, at); })},
        {"set_webview_background_color", setter(read_optional_color, [](Platform& p, WebViewId v, const auto& c) {
             p.set_webview_background_color(v, c);
         })},
        {"reparent", [](const ArgumentReader& args, const CommandInvocation&, ShellServices&) -> Result<WebviewStep> {
             // Unlike "window" in create_webview, this argument has no fallback to the caller's
             // window.
             auto window = args.text("window");
             if (!window) return std::unexpected(window.error());
             return WebviewStep([window = *window](ShellServices& shell, const WebViewRef& webview, StepDone done) {
                 // The window is looked up next to the move itself, so one that closed while the
                 // step was waiting is reported as not found.
                 if (!shell.find_window(window)) return done(fail("window not found"));
                 done(null_or_failure(shell.reparent_webview(webview.label, window)));
             });
         }},
    };
}

void get_all_webviews(CommandInvocation call, ShellServices& shell) {
    shell.spawn([call = std::move(call), &shell] {
        // Starting from an explicit array makes the answer [] when there are no web views; a
        // default ordered_json would be null.
        ordered_json entries = ordered_json::array();
        for (const auto& webview : shell.webview_refs()) {
            ordered_json entry = ordered_json::object();
            entry["window_label"] = webview.window_label;
            entry["label"] = webview.label;
            entries.push_back(std::move(entry));
        }
        answer_ordered(call, entries);
    });
}

// create_webview: a web view from "options" in the window "window" (absent, null or empty:
// the calling web view's window).
void create_webview(CommandInvocation call, ShellServices& shell) {
    shell.spawn([call = std::move(call), &shell] {
        const ArgumentReader args(call.call.body, call.command);
        // There are three outcomes: an error ends the call, an empty optional falls back to the
        // caller's window below, and a text names the window.
        auto window_label = args.optional_text("window");
        if (!window_label) return answer_failure(call, window_label.error());
        auto definition = read_window_definition(args, "options");
        if (!definition) return answer_failure(call, definition.error());
        // The options have been read by now, so a bad definition is reported ahead of a missing
        // window.
        auto window = shell.find_window(label_or(*window_label, call.window_label));
        if (!window) return answer_failure(call, "window not found");
        answer_step(call, await_main_thread(shell, [&shell, window = window->label,
                                                    definition = std::move(*definition)](StepDone done) {
            done(null_or_failure(shell.create_webview(window, definition)));
        }));
    });
}

}  // namespace

Result<void> WebviewFamily::register_commands(const nlohmann::ordered_json*) {
    for (auto& [name, command] : webview_commands()) {
        // The first name that cannot be added ends registration with its error; this function does
        // not take back the names added before it.
        if (auto added = add(name, webview_command(std::move(command))); !added) return added;
    }
    // These entries are complete handlers and bypass webview_command. The three function pointers
    // must have the same type, or the braced list would not compile.
    for (auto [name, handler] : {std::pair{"get_all_webviews", &get_all_webviews},
                                 std::pair{"create_webview_window", &create_window_from_options},
                                 std::pair{"create_webview", &create_webview}}) {
        if (auto added = add(name, handler); !added) return added;
    }
    return {};
}

}  // namespace shell
