/*
 * Checks that display_title drops a single '&', even at the very end of a title, and turns a
 * doubled one into one literal '&'.
 */
#include "shell/menu/menu_model.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DisplayTitle, DropsMnemonicMarksAndKeepsDoubledAmpersands) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    for (const Case& c : {Case{"C&lose Window", "Close Window"}, Case{"Cu&t", "Cut"},
                          Case{"Select &All", "Select All"}, Case{"Salt && Pepper", "Salt & Pepper"},
                          Case{"Undo", "Undo"}, Case{"trailing&", "trailing"}}) {
        EXPECT_EQ(shell::menu::display_title(c.stored), c.shown) << c.stored;
    }
}

}  // namespace
