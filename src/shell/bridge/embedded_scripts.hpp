#pragma once

#include <string_view>

namespace shell::scripts {

// The page scripts of scripts/*.js and of commands/channel/*.js, embedded at build time and
// found by file name; empty for an unknown name.
std::string_view get(std::string_view name);

}  // namespace shell::scripts
