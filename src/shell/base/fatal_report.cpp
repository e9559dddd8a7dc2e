/*
 * Writes one line to standard error and flushes it, then returns: ending the process is left to
 * the caller.
 */
#include "shell/base/fatal_report.hpp"

#include <cstdio>

namespace shell {

void report_fatal(std::string_view message, std::source_location where) {
    // A string_view need not end in a null byte, so its size is passed as the precision.
    std::fprintf(stderr, "fatal error at %s:%u: %.*s\n", where.file_name(),
                 static_cast<unsigned>(where.line()), static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
}

}  // namespace shell
