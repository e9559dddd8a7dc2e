/*
 * Meters reports per web view in windows of at least one second: a report that finds its window a
 * second old opens a new one, while the count of dropped texts outlives the windows until a script
 * goes out.
 */
#include "shell/bridge/refusal_reports.hpp"

#include "shell/bridge/message_decoding.hpp"

namespace shell::bridge {

std::optional<std::string> RefusalReports::report(const std::string& webview,
                                                  std::string_view message,
                                                  Clock::time_point now) {
    Budget& budget = budgets_[webview];
    if (now - budget.second_started >= std::chrono::seconds(1)) {
        // unreported is not reset here, or texts dropped in the last window would go unmentioned.
        budget.second_started = now;
        budget.reported = 0;
    }
    if (budget.reported == reports_per_second) {
        ++budget.unreported;
        return std::nullopt;
    }
    ++budget.reported;
    std::string script;
    if (budget.unreported > 0) {
        script = console_error_script(std::to_string(budget.unreported) +
                                      " more texts posted to the bridge were not calls and were "
                                      "not reported one by one") +
                 ";";
        budget.unreported = 0;
    }
    return script + console_error_script(message);
}

}  // namespace shell::bridge
