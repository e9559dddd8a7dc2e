#pragma once

// The pointer's place and the displays, as the platform reports them.

#include <optional>
#include <string>

#include "shell/platform/values.hpp"

namespace shell::platform {

struct CursorPosition {
    double x = 0, y = 0;
};

struct MonitorInfo {
    std::optional<std::string> name;
    PhysicalSize size;
    PhysicalPosition position;
    PhysicalPosition work_area_position;
    PhysicalSize work_area_size;
    double scale_factor = 1.0;
};

}  // namespace shell::platform
