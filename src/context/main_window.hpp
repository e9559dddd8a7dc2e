#pragma once

#include "shell/window/window_definition.hpp"

namespace talvesco::context {

// The one window of the application.
shell::window::WindowDefinition main_window();

}  // namespace talvesco::context
