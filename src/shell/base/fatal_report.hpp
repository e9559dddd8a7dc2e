#pragma once

#include <source_location>
#include <string_view>

namespace shell {

// The standard report of a fatal error on standard error: the message and the place in the
// program that raised it.
void report_fatal(std::string_view message,
                  std::source_location where = std::source_location::current());

}  // namespace shell
