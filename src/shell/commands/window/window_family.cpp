/*
 * Serves window commands from a table that pairs a name with a function which reads arguments and
 * returns a step. window_command turns an entry into a handler: a pool task reads the arguments
 * and finds the window, then the main thread checks the window again, runs the step and passes its
 * result back as the answer. Small builders for queries, states, actions, flags and setters
 * produce most entries, so a new command is usually one table line. A step returns its result
 * directly, so it has to finish its work before it returns. Listing and creating windows go around
 * the table with handlers of their own.
 */
#include "shell/commands/window/window_family.hpp"

#include <memory>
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
using platform::WindowAction;
using platform::WindowFlag;
using platform::WindowId;
using platform::WindowState;

// What a command does on the main thread to the window it found.
using WindowStep = std::function<StepResult(ShellServices&, WindowId)>;
// Reads a command's arguments other than "label" and gives its step.
using WindowCommand = std::function<Result<WindowStep>(const ArgumentReader&)>;

// The window a call acts on: "label" absent, null or empty means the calling web view's
// window; any other label is looked up exactly.
Result<WindowRef> target_window(const std::optional<std::string>& label,
                                const CommandInvocation& call, ShellServices& shell) {
    // The fallback is the label of the window that holds the calling web view, not the web view's
    // own label. A call from window "main" with the label "" gives "main", while "Main" is looked
    // up as written.
    const std::string wanted = (label && !label->empty()) ? *label : call.window_label;
    auto window = shell.find_window(wanted);
    if (!window) return fail("window not found");
    return *window;
}

// Reads the arguments ("label" first), finds the window, and runs the step on the main thread
// from a task, answering with its outcome.
CommandHandler window_command(WindowCommand command) {
    return [command](CommandInvocation call, ShellServices& shell) {
        // The call is moved into the task, while shell is held by reference and has to outlive it.
        shell.spawn([call = std::move(call), &shell, command] {
            const ArgumentReader args(call.call.body, call.command);
            auto label = args.optional_text("label");
            if (!label) return answer_failure(call, label.error());
            // The command's own arguments are read before the window is looked up, so with a bad
            // value and an unknown label the page hears about the value.
            auto step = command(args);
            if (!step) return answer_failure(call, step.error());
            auto window = target_window(*label, call, shell);
            if (!window) return answer_failure(call, window.error());
            answer_step(call, await_main_thread(shell, [&shell, target = *window,
                                                        step = std::move(*step)](StepDone done) {
                // The window may have closed since the lookup on the task's thread; the main
                // thread's registry is the current one. A new window under the same label has
                // a new id.
                const auto current = shell.find_window(target.label);
                // If "tools" had id 3 at the first lookup and now has id 8, the command fails
                // rather than acting on a window the page did not mean.
                if (!current || current->id != target.id) return done(fail("window not found"));
                // done gets the step's return value here, and the mismatch above returns before
                // this line, so done is called once on either path.
                done(step(shell, target.id));
            }));
        });
    };
}

// The shared answer of commands that have nothing to report. It is an explicit JSON null, so the
// StepResult holds a success value and not an error.
StepResult done_null() { return ordered_json(nullptr); }

// A command without arguments of its own.
template <class Step>
WindowCommand plain(Step step) {
    // There are two layers: the outer function runs on the task and ignores the arguments, the
    // inner one runs on the main thread. Since nothing is read, reading cannot fail.
    return [step](const ArgumentReader&) -> Result<WindowStep> {
        return WindowStep([step](ShellServices& shell, WindowId window) -> StepResult {
            return step(shell, window);
        });
    };
}

// A query of the platform: its value becomes the answer.
template <class Query>
WindowCommand query(Query query) {
    return plain([query](ShellServices& shell, WindowId window) -> StepResult {
        // The conversion accepts whatever the query returns, be it a bool, a number, a string or
        // finished JSON. Parentheses matter: with braces the library may choose its list
        // constructor and wrap the value in an array.
        return ordered_json(query(shell.platform(), window));
    });
}

// One builder covers the "is_" entries: the state is fixed when the table is built, and the window
// arrives with the call. For "is_visible" the answer is the bool that window_state gives for
// WindowState::visible.
WindowCommand state(WindowState state) {
    return query([state](Platform& p, WindowId w) { return p.window_state(w, state); });
}

// This builds on plain and not on query because the platform returns a result that may be an
// error; null_or_failure turns it into the answer.
WindowCommand action(WindowAction action) {
    return plain([action](ShellServices& shell, WindowId window) {
        return null_or_failure(shell.platform().window_action(window, action));
    });
}

// A command with the argument "value" read by `read`, handed with the window to `apply`.
template <class Read, class Apply>
WindowCommand with_value(Read read, Apply apply) {
    // read gets the key "value" and runs on the task; apply runs later on the main thread. The
    // parsed value lives in the step between the two, so it must not refer to the argument reader,
    // which belongs to the task.
    return [read, apply](const ArgumentReader& args) -> Result<WindowStep> {
        auto value = read(args, "value");
        // A value that cannot be read ends the command here, before the window lookup and before
        // any native call.
        if (!value) return std::unexpected(value.error());
        return WindowStep([apply, value = std::move(*value)](ShellServices& shell,
                                                             WindowId window) -> StepResult {
            return apply(shell.platform(), window, value);
        });
    };
}

// Setting a flag can fail, so the platform's result is passed on instead of a fixed null. The
// reading lambda adapts the member function flag to the form read(args, key) that with_value
// calls.
WindowCommand flag(WindowFlag flag) {
    return with_value([](const ArgumentReader& args, std::string_view key) { return args.flag(key); },
                      [flag](Platform& p, WindowId w, bool value) {
                          return null_or_failure(p.set_window_flag(w, flag, value));
                      });
}

// A setter that cannot fail.
template <class Read, class Set>
WindowCommand setter(Read read, Set set) {
    // This adapts a set that reports nothing to the apply form, which must return a StepResult.
    // Taking the value as const auto& lets one wrapper serve whichever type the reader gives. For
    // "set_title" with the value "Notes", set receives "Notes" and the page gets null.
    return with_value(read, [set](Platform& p, WindowId w, const auto& value) {
        set(p, w, value);
        return done_null();
    });
}

// These two lambdas give the reader's member functions the same call form as free functions such
// as read_size, so either kind can be handed to setter.
auto text_arg = [](const ArgumentReader& args, std::string_view key) { return args.text(key); };
// With this reader a missing value is passed on to the platform as an empty optional instead of
// failing the command.
auto optional_text_arg = [](const ArgumentReader& args, std::string_view key) {
    return args.optional_text(key);
};

// Each entry's name is what registration passes to add. The commands are returned by value, so the
// caller may move them out.
std::vector<std::pair<std::string, WindowCommand>> window_commands() {
    std::vector<std::pair<std::string, WindowCommand>> commands = {
        // Queries.
        {"available_monitors", query([](Platform& p, WindowId) {
             // An explicit array keeps the answer an array even when the platform lists no
             // monitors. The window is not used, yet window_command still requires it to exist, so
             // an unknown "label" fails this query too.
             ordered_json monitors = ordered_json::array();
             for (const auto& monitor : p.available_monitors()) monitors.push_back(monitor_json(monitor));
             return monitors;
         })},
        {"current_monitor", query([](Platform& p, WindowId w) { return monitor_json(p.current_monitor(w)); })},
        {"primary_monitor", query([](Platform& p, WindowId) { return monitor_json(p.primary_monitor()); })},
        {"monitor_from_point", [](const ArgumentReader& args) -> Result<WindowStep> {
             // Two separate arguments do not fit with_value, which reads only "value", so this
             // entry is written out. x is read first: when both are bad, the error is the one for
             // x.
             auto x = args.number("x");
             if (!x) return std::unexpected(x.error());
             auto y = args.number("y");
             if (!y) return std::unexpected(y.error());
             // Both numbers are copied into the step because the results they came from are gone
             // when it runs.
             return WindowStep([x = *x, y = *y](ShellServices& shell, WindowId) -> StepResult {
                 return monitor_json(shell.platform().monitor_from_point(x, y));
             });
         }},
        {"cursor_position", query([](Platform& p, WindowId) { return cursor_position_json(p.cursor_position()); })},
        {"inner_position", query([](Platform& p, WindowId w) { return pixel_position_json(p.inner_position(w)); })},
        {"outer_position", query([](Platform& p, WindowId w) { return pixel_position_json(p.outer_position(w)); })},
        {"inner_size", query([](Platform& p, WindowId w) { return pixel_size_json(p.inner_size(w)); })},
        {"outer_size", query([](Platform& p, WindowId w) { return pixel_size_json(p.outer_size(w)); })},
        {"scale_factor", query([](Platform& p, WindowId w) { return p.scale_factor(w); })},
        {"title", query([](Platform& p, WindowId w) { return p.window_title(w); })},
        {"theme", query([](Platform& p, WindowId w) { return theme_json(p.window_theme(w)); })},
        {"is_fullscreen", state(WindowState::fullscreen)},
        {"is_minimized", state(WindowState::minimized)},
        {"is_maximized", state(WindowState::maximized)},
        {"is_focused", state(WindowState::focused)},
        {"is_decorated", state(WindowState::decorated)},
        {"is_resizable", state(WindowState::resizable)},
        {"is_maximizable", state(WindowState::maximizable)},
        {"is_minimizable", state(WindowState::minimizable)},
        {"is_closable", state(WindowState::closable)},
        {"is_visible", state(WindowState::visible)},
        {"is_enabled", state(WindowState::enabled)},
        {"is_always_on_top", state(WindowState::always_on_top)},
        // Restore when maximised, maximise otherwise; a window that is not resizable stays.
        {"internal_toggle_maximize", plain([](ShellServices& shell, WindowId w) {
             auto& p = shell.platform();
             // Reading and changing the state happen in one step on the main thread. A resizable
             // window that is maximised gets set_maximized(w, false). One that is not resizable is
             // left alone and the page still gets null, so the answer does not show whether
             // anything changed.
             if (p.is_resizable(w)) p.set_maximized(w, !p.is_maximized(w));
             return done_null();
         })},

        // Operations without a value.
        {"center", action(WindowAction::center)},
        {"close", plain([](ShellServices& shell, WindowId w) {
             // The answer follows the request at once. Null means that closing was asked for, not
             // that the window is gone.
             shell.platform().request_close(w);
             return done_null();
         })},
        {"destroy", plain([](ShellServices& shell, WindowId w) {
             // This calls destroy_window directly, without going through request_close as "close"
             // does.
             shell.platform().destroy_window(w);
             return done_null();
         })},
        {"hide", action(WindowAction::hide)},
        {"show", action(WindowAction::show)},
        {"maximize", action(WindowAction::maximize)},
        {"unmaximize", action(WindowAction::unmaximize)},
        {"minimize", action(WindowAction::minimize)},
        {"unminimize", action(WindowAction::unminimize)},
        {"set_focus", action(WindowAction::focus)},
        {"toggle_maximize", action(WindowAction::toggle_maximize)},
        {"start_dragging", action(WindowAction::start_dragging)},

        // Flags.
        {"set_always_on_bottom", flag(WindowFlag::always_on_bottom)},
        {"set_always_on_top", flag(WindowFlag::always_on_top)},
        {"set_closable", flag(WindowFlag::closable)},
        {"set_content_protected", flag(WindowFlag::content_protected)},
        {"set_cursor_grab", flag(WindowFlag::cursor_grab)},
        {"set_cursor_visible", flag(WindowFlag::cursor_visible)},
        {"set_decorations", flag(WindowFlag::decorations)},
        {"set_enabled", flag(WindowFlag::enabled)},
        {"set_focusable", flag(WindowFlag::focusable)},
        {"set_fullscreen", flag(WindowFlag::fullscreen)},
        {"set_ignore_cursor_events", flag(WindowFlag::ignore_cursor_events)},
        {"set_maximizable", flag(WindowFlag::maximizable)},
        {"set_minimizable", flag(WindowFlag::minimizable)},
        {"set_resizable", flag(WindowFlag::resizable)},
        {"set_shadow", flag(WindowFlag::shadow)},
        {"set_simple_fullscreen", flag(WindowFlag::simple_fullscreen)},
        {"set_skip_taskbar", flag(WindowFlag::skip_taskbar)},
        {"set_visible_on_all_workspaces", flag(WindowFlag::visible_on_all_workspaces)},

        // Values.
        {"set_title", setter(text_arg, [](Platform& p, WindowId w, const std::string& v) { p.set_title(w, v); })},
        {"set_badge_label", setter(optional_text_arg, [](Platform& p, WindowId w, const auto& v) { p.set_badge_label(w, v); })},
        {"set_badge_count", setter(read_optional_i64, [](Platform& p, WindowId w, const auto& v) { p.set_badge_count(w, v); })},
        {"set_theme", setter(read_optional_theme, [](Platform& p, WindowId w, const auto& v) { p.set_theme(w, v); })},
        {"set_title_bar_style", setter(read_title_bar_style, [](Platform& p, WindowId w, const auto& v) { p.set_title_bar(w, v); })},
        {"set_size", setter(read_size, [](Platform& p, WindowId w, const auto& v) { p.set_size(w, v); })},
        {"set_min_size", setter(read_optional_size, [](Platform& p, WindowId w, const auto& v) { p.set_min_size(w, v); })},
        {"set_max_size", setter(read_optional_size, [](Platform& p, WindowId w, const auto& v) { p.set_max_size(w, v); })},
        {"set_size_constraints", setter(read_size_constraints, [](Platform& p, WindowId w, const auto& v) { p.set_size_constraints(w, v); })},
        {"set_position", setter(read_position, [](Platform& p, WindowId w, const auto& v) { p.set_position(w, v); })},
        {"set_cursor_position", setter(read_position, [](Platform& p, WindowId w, const auto& v) { p.set_cursor_position(w, v); })},
        {"set_background_color", setter(read_optional_color, [](Platform& p, WindowId w, const auto& v) { p.set_background_color(w, v); })},
        {"set_cursor_icon", setter(read_cursor_icon, [](Platform& p, WindowId w, const auto& v) { p.set_cursor_icon(w, v); })},
        {"set_effects", setter(read_optional_effects, [](Platform& p, WindowId w, const auto& v) { p.set_effects(w, v); })},
        {"set_progress_bar", setter(read_progress_state, [](Platform& p, WindowId w, const auto& v) { p.set_progress_bar(w, v); })},
        {"request_user_attention", setter(read_optional_attention, [](Platform& p, WindowId w, const auto& v) { p.request_user_attention(w, v); })},
        {"set_icon", with_value(read_image, [](Platform& p, WindowId w, const platform::RgbaImage& v) {
             // Setting the icon can fail, so this uses with_value and passes the outcome on;
             // setter would answer null whatever happened.
             return null_or_failure(p.set_icon(w, v));
         })},
        {"start_resize_dragging", with_value(read_resize_edge, [](Platform& p, WindowId w, platform::ResizeEdge v) {
             // As with the icon, a refusal by the platform has to reach the page, so the result is
             // returned.
             return null_or_failure(p.start_resize_dragging(w, v));
         })},
    };
    return commands;
}

// get_all_windows: every label, from the registry.
void get_all_windows(CommandInvocation call, ShellServices& shell) {
    // The labels may be read from any thread, so the task answers by itself without a step on the
    // main thread. No argument is read.
    shell.spawn([call = std::move(call), &shell] { answer(call, shell.window_labels()); });
}

}  // namespace

Result<void> WindowFamily::register_commands(const nlohmann::ordered_json*) {
    // The structured binding refers to the elements of the temporary table, which lives until the
    // loop ends, so each command can be moved into its handler.
    for (auto& [name, command] : window_commands()) {
        // The first failure stops registration and is returned; names added earlier are not taken
        // back here.
        if (auto added = add(name, window_command(std::move(command))); !added) return added;
    }
    // This is already a whole handler, so it skips window_command and its window lookup.
    if (auto added = add("get_all_windows", get_all_windows); !added) return added;
    // create: "options" and no "label" rule.
    return add("create", create_window_from_options);
}

}  // namespace shell
