/*
 * Looks for an argument that is exactly "--automation"; position, repeats and other arguments
 * change nothing.
 */
#include "lib/command_line.hpp"

#include <algorithm>

namespace app_lib {

CommandLine read_command_line(std::span<const std::string_view> arguments) {
    return CommandLine{.automation =
                           std::ranges::find(arguments, "--automation") != arguments.end()};
}

}  // namespace app_lib
