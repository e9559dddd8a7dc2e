#pragma once

// The page's keyboard shortcut texts, such as "CmdOrCtrl+Shift+Q" or "Ctrl+Alt+F5": modifiers
// and one key joined by "+", in any letter case, blanks around the parts ignored.
//
// Modifiers on Linux: CmdOrCtrl, CommandOrControl, Ctrl and Control are Ctrl; Cmd, Command,
// Super and Meta are Super; Alt and Option are Alt; Shift is Shift.
// Keys: A-Z, 0-9, F1-F24, Space, Tab, Enter/Return, Backspace, Delete/Del, Insert, Escape/Esc,
// Home, End, PageUp, PageDown, Up, Down, Left, Right, Plus (also written "++" at the end),
// PrintScreen, and the characters , . / - = ; ' [ ] \ `.

#include <string_view>

#include "shell/base/error.hpp"
#include "shell/menu/menu_model.hpp"

namespace shell {

// The longest shortcut text read.
inline constexpr std::size_t kMaxAcceleratorLength = 128;

// The shortcut, or why the text is not one (the reason only, without a prefix).
Result<menu::Shortcut> parse_accelerator(std::string_view text);

}  // namespace shell
