#pragma once

#include <string_view>

namespace shell::scripts {

// The page scripts of scripts/*.js, embedded at build time; empty for an unknown name.
std::string_view get(std::string_view name);

}  // namespace shell::scripts
