#pragma once

// Console reports of texts posted to the "ipc" message handler that are not calls. Posting is
// free for a page and every report is a script run back in it, so a page posting junk in a
// loop would pile up reports faster than either process can run them. Each web view gets a
// budget of reports per second; what goes over is counted and said in the next report that
// fits. Main thread only, like the message handler.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace shell::bridge {

class RefusalReports {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t reports_per_second = 50;

    // The script that reports `message` in the web view `webview` at `now`, or nothing when
    // the web view has used its budget for the current second.
    std::optional<std::string> report(const std::string& webview, std::string_view message,
                                      Clock::time_point now);

private:
    struct Budget {
        Clock::time_point second_started{};
        std::size_t reported = 0;
        std::size_t unreported = 0;
    };
    std::unordered_map<std::string, Budget> budgets_;
};

}  // namespace shell::bridge
