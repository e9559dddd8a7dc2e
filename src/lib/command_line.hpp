#pragma once

// What the command line asks of the program. WebKitWebDriver starts a browser with the
// arguments that a session's capabilities give ("--automation" unless they say otherwise);
// that is the one argument the program knows. Everything else is left alone, as before.

#include <span>
#include <string_view>

namespace app_lib {

struct CommandLine {
    bool automation = false;  // started for a WebDriver session
};

// `arguments`: the command line without the program's name.
CommandLine read_command_line(std::span<const std::string_view> arguments);

}  // namespace app_lib
