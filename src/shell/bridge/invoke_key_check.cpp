#include "shell/bridge/invoke_key_check.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace shell::bridge {

bool invoke_key_matches(std::string_view received, std::string_view expected) {
    // Differences are OR-ed together through a volatile, so the compiler cannot stop at the
    // first one. A shorter received key is read as zero bytes past its end; the branch on the
    // index depends only on its length, which the sender chose anyway.
    volatile unsigned difference = received.size() == expected.size() ? 0U : 1U;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const unsigned char got = i < received.size() ? static_cast<unsigned char>(received[i]) : 0;
        difference = difference | (got ^ static_cast<unsigned char>(expected[i]));
    }
    return difference == 0U;
}

void write_line_to_standard_error(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

WrongKeyReports::WrongKeyReports(ReportLineSink sink) : sink_(std::move(sink)) {}

void WrongKeyReports::note(std::string_view webview, Clock::time_point now) {
    std::optional<std::string> line;
    {
        std::lock_guard lock(mutex_);
        auto found = tallies_.find(webview);
        if (found == tallies_.end()) {
            found = tallies_.emplace(std::string(webview), Tally{now - interval, 0}).first;
        }
        Tally& tally = found->second;
        if (now - tally.last_line < interval) {
            ++tally.unreported;
            return;
        }
        const std::size_t calls = tally.unreported + 1;
        tally = Tally{now, 0};
        // Labels are letters, digits and "-/:_", so they go into the line as they are.
        line = calls == 1 ? std::string(wrong_invoke_key_line)
                          : "page bridge: " + std::to_string(calls) +
                                " calls arrived with a wrong invoke key and were dropped";
        *line += " (web view \"" + std::string(webview) + "\")";
    }
    if (sink_) sink_(*line);
}

}  // namespace shell::bridge
