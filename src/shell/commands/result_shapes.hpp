#pragma once

// The JSON shapes of window and web view answers, members in their stated order.

#include <nlohmann/json.hpp>

#include "shell/platform/monitors.hpp"

namespace shell {

// {"width", "height"}
nlohmann::ordered_json pixel_size_json(const platform::PhysicalSize& size);
// {"x", "y"}
nlohmann::ordered_json pixel_position_json(const platform::PhysicalPosition& position);
nlohmann::ordered_json cursor_position_json(const platform::CursorPosition& position);
// {"name", "size", "position", "workArea": {"position", "size"}, "scaleFactor"}
nlohmann::ordered_json monitor_json(const platform::MonitorInfo& monitor);
// A monitor, or null.
nlohmann::ordered_json monitor_json(const std::optional<platform::MonitorInfo>& monitor);
// "light" or "dark"
nlohmann::ordered_json theme_json(platform::Theme theme);

}  // namespace shell
