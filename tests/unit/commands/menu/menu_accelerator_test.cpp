// The page's shortcut texts: what each modifier and key becomes, and what is refused.

#include "shell/commands/menu/menu_accelerator.hpp"

#include <gtest/gtest.h>

namespace {

// Writes modifiers in one fixed order, whatever order the text used. They are flags, so a modifier
// named twice appears once.
std::string shown(const shell::Result<shell::menu::Shortcut>& parsed) {
    if (!parsed) return "error: " + parsed.error().message;
    std::string text;
    if (parsed->control) text += "Ctrl+";
    if (parsed->super) text += "Super+";
    if (parsed->option) text += "Alt+";
    if (parsed->shift) text += "Shift+";
    return text + parsed->key;
}

TEST(MenuAccelerator, Grammar) {
    // Names ignore case, blanks around parts are dropped, and the key may come before its
    // modifiers. Plus is both separator and key: in "Ctrl++" the last one is the key, in "Ctrl+"
    // it leaves an empty part, and in "++" the key has nothing in front of it. Three names for
    // super still give one flag.
    const std::pair<const char*, const char*> cases[] = {
        {"CmdOrCtrl+Shift+Q", "Ctrl+Shift+q"},
        {"CommandOrControl+q", "Ctrl+q"},
        {"Ctrl+Alt+F5", "Ctrl+Alt+F5"},
        {"control+option+F24", "Ctrl+Alt+F24"},
        {"Cmd+Space", "Super+space"},
        {"Super+Meta+Command+x", "Super+x"},
        {" Shift + PageDown ", "Shift+Page_Down"},
        {"Ctrl++", "Ctrl+plus"},
        {"Ctrl+Plus", "Ctrl+plus"},
        {"Alt+,", "Alt+,"},
        {"Ctrl+Enter", "Ctrl+Return"},
        {"Esc", "Escape"},
        {"Q+Ctrl", "Ctrl+q"},
        {"", "error: the accelerator is empty"},
        {"Ctrl+", "error: the accelerator has an empty part"},
        {"+", "error: the accelerator has an empty part"},
        {"++", "error: a modifier is missing before \"+\""},
        {"Ctrl+Shift", "error: the accelerator names no key"},
        {"Ctrl+A+B", "error: the accelerator names more than one key"},
        {"Ctrl+F25", "error: unknown key \"F25\""},
        {"Ctrl+F0", "error: unknown key \"F0\""},
        {"Hyper+A", "error: unknown key \"Hyper\""},
        {"Ctrl+é", "error: unknown key \"é\""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(shown(shell::parse_accelerator(text)), expected) << text;
    // One character over the limit; the length is reported, although the text is no known key
    // either.
    EXPECT_EQ(shown(shell::parse_accelerator(std::string(129, 'a'))),
              "error: an accelerator is at most 128 characters long");
}

}  // namespace
