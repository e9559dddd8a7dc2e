#pragma once

// Where TALVESCO's web application is loaded from.

#include <string_view>

#include "shell/base/error.hpp"
#include "shell/window/frontend.hpp"

namespace talvesco::context {

// A development build loads the page from a server on this machine.
inline constexpr std::string_view kDevelopmentServerAddress = "http://localhost:3000/";
// The delivered program loads the web application from its production server.
inline constexpr std::string_view kProductionFrontendAddress = "https://app.talvesco.com/";

// Both addresses parsed, the development server first. Fails only if a constant does not
// parse, which is a programming error; the caller decides how to end.
shell::Result<shell::window::FrontendLocations> frontend_locations();

}  // namespace talvesco::context
