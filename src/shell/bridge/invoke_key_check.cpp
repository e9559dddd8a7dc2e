#include "shell/bridge/invoke_key_check.hpp"

#include <cstdio>
#include <string>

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

bool verify_invoke_key(std::string_view received, std::string_view expected,
                       const ReportLineSink& sink) {
    if (invoke_key_matches(received, expected)) return true;
    if (sink) sink(wrong_invoke_key_line);
    return false;
}

}  // namespace shell::bridge
