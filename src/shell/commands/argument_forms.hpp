#pragma once

// The argument forms of the window, webview and app commands beyond plain texts, flags and
// numbers: sizes and positions ({"Physical": ...} or {"Logical": ...}), colours, themes, named
// choices, images and window definitions. Each reader fails with the invalid-args text for its
// key; an optional argument may be absent or null.

#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/base/error.hpp"
#include "shell/commands/arguments.hpp"
#include "shell/platform/webview.hpp"
#include "shell/platform/window.hpp"
#include "shell/window/window_definition.hpp"

namespace shell {

Result<platform::Size> read_size(const ArgumentReader& args, std::string_view key);
Result<std::optional<platform::Size>> read_optional_size(const ArgumentReader& args,
                                                         std::string_view key);
Result<platform::Position> read_position(const ArgumentReader& args, std::string_view key);

// {"minWidth", "minHeight", "maxWidth", "maxHeight"}: each a logical length, absent or null
// for no limit.
Result<platform::SizeConstraints> read_size_constraints(const ArgumentReader& args,
                                                        std::string_view key);

// "light" or "dark"; null: follow the system.
Result<std::optional<platform::Theme>> read_optional_theme(const ArgumentReader& args,
                                                           std::string_view key);
// "visible", "transparent" or "overlay", in any letter case.
Result<platform::TitleBarProperties> read_title_bar_style(const ArgumentReader& args,
                                                          std::string_view key);
Result<std::optional<platform::Rgba>> read_optional_color(const ArgumentReader& args,
                                                          std::string_view key);
Result<std::optional<platform::WindowEffects>> read_optional_effects(const ArgumentReader& args,
                                                                     std::string_view key);
// Cursor names in lower camel case: "default", "hand", "notAllowed", "nwseResize", ...
Result<platform::CursorIcon> read_cursor_icon(const ArgumentReader& args, std::string_view key);
// "north", "northEast", "east", ... "northWest".
Result<platform::ResizeEdge> read_resize_edge(const ArgumentReader& args, std::string_view key);
// "critical" or "informational"; null stops asking.
Result<std::optional<platform::AttentionType>> read_optional_attention(
    const ArgumentReader& args, std::string_view key);
// {"status": "none" | "normal" | "indeterminate" | "paused" | "error" (optional),
//  "progress": whole percent 0..100 (optional)}.
Result<platform::ProgressState> read_progress_state(const ArgumentReader& args,
                                                    std::string_view key);
// {"rgba": bytes, "width": u32, "height": u32}.
Result<platform::RgbaImage> read_image(const ArgumentReader& args, std::string_view key);
Result<std::optional<std::int64_t>> read_optional_i64(const ArgumentReader& args,
                                                      std::string_view key);
// Exactly 16 numbers 0..255.
Result<platform::DataStoreId> read_data_store_id(const ArgumentReader& args,
                                                 std::string_view key);
// A zoom factor, from 0.1 to 10 (1 is the normal size).
Result<double> read_zoom(const ArgumentReader& args, std::string_view key);
// The JSON form of a window definition.
Result<window::WindowDefinition> read_window_definition(const ArgumentReader& args,
                                                        std::string_view key);

}  // namespace shell
