#pragma once

// The check that a call carries the run's invoke key.

#include <functional>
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

// True when the keys match. Otherwise writes wrong_invoke_key_line to `sink` and returns false;
// the caller then drops the call and its responder unanswered.
bool verify_invoke_key(std::string_view received, std::string_view expected,
                       const ReportLineSink& sink = write_line_to_standard_error);

}  // namespace shell::bridge
