/*
 * Checks which characters an event name may hold. One table goes through both the yes-or-no check
 * and the one that returns an error, so the two must agree on each name. The last test fixes the
 * wording of the refusal, which ends with the refused name.
 */
#include "shell/bridge/event_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EventName, LettersAndDigitsOfAnyScriptAndFourPunctuationMarks) {
    struct Case {
        std::string name;
        bool valid;
    };
    // The empty name passes, as it holds no forbidden character. The last name needs its explicit
    // length, or it would end before the NUL byte and be valid.
    const Case cases[] = {
        {"", true},
        {"shell://drag-drop", true},
        {"my_event/2:b", true},
        {"\xC3\xA9v\xC3\xA9nement", true},   // événement
        {"\xE4\xBA\x8B\xE4\xBB\xB6", true},  // 事件
        {"\xD9\xA3\xE2\x85\xA0", true},      // Arabic-Indic three, Roman numeral one
        {"a b", false},
        {"it's", false},
        {"back\\slash", false},
        {"quote\"", false},
        {"line\nbreak", false},
        {"dot.ted", false},
        {"\xF0\x9F\x98\x80", false},  // an emoji
        {"\xC3", false},              // cut UTF-8
        {"\xED\xA0\x80", false},      // an encoded surrogate
        {std::string("nul\0", 4), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::bridge::is_valid_event_name(c.name), c.valid) << c.name;
        EXPECT_EQ(static_cast<bool>(shell::bridge::check_event_name(c.name)), c.valid) << c.name;
    }
}

TEST(EventName, TheNativeRefusalNamesTheName) {
    auto checked = shell::bridge::check_event_name("a b");
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message,
              "only alphanumeric, '-', '/', ':', '_' permitted for event names: a b");
}

}  // namespace
