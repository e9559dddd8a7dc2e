#pragma once

// The check that a call carries the run's invoke key, and the report of calls that did not.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace shell::bridge {

// The line written for a call with a wrong key; it shows neither key.
inline constexpr std::string_view wrong_invoke_key_line =
    "page bridge: a call arrived with a wrong invoke key and was dropped";

// Whether `received` equals `expected`, in time that depends only on the two lengths: every
// byte of `expected` is looked at, whatever differs and wherever.
bool invoke_key_matches(std::string_view received, std::string_view expected);

// Where the report line goes (without its line end).
using ReportLineSink = std::function<void(std::string_view line)>;
void write_line_to_standard_error(std::string_view line);

// The standard-error lines for dropped calls. Any frame can send calls with a made-up key as
// fast as it likes, so a line per call would let it flood the log: each web view gets one line
// per interval. The first call of an interval is reported at once; the line for the next call
// after the interval also counts the calls dropped in between ("58 calls arrived ..."). Any
// thread.
class WrongKeyReports {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds interval{10};

    explicit WrongKeyReports(ReportLineSink sink = write_line_to_standard_error);

    // One call of the web view `webview` dropped at `now` for its key.
    void note(std::string_view webview, Clock::time_point now = Clock::now());

private:
    struct Tally {
        Clock::time_point last_line{};
        std::size_t unreported = 0;
    };
    ReportLineSink sink_;
    std::mutex mutex_;
    std::map<std::string, Tally, std::less<>> tallies_;
};

}  // namespace shell::bridge
