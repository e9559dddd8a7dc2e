/*
 * Hands the arguments after the program's name to app_lib::run, which never returns.
 */
#include <string_view>
#include <vector>

#include "lib/app_lib.hpp"

int main(int argc, char** argv) {
    // With argc 0, begin and end coincide instead of crossing.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    app_lib::run(arguments);
    return 0;
}
