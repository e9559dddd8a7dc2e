/*
 * Puts single code points to the alphanumeric test: letters, numbers of several kinds and an
 * alphabetic vowel sign count, while punctuation, spaces, an emoji and a non-alphabetic mark do
 * not. Values that are no characters must simply give false.
 */
#include "shell/base/unicode_class.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UnicodeClass, AlphanumericIsAlphabeticOrANumber) {
    struct Case {
        char32_t c;
        bool expected;
        const char* what;
    };
    // The last two values are plain integers because a character literal cannot name a surrogate
    // or a value above 0x10FFFF.
    const std::vector<Case> cases = {
        {U'a', true, "Latin small a"},
        {U'Z', true, "Latin capital Z"},
        {U'7', true, "digit seven"},
        {U'\u00FC', true, "u with diaeresis"},
        {U'\u7A97', true, "a CJK ideograph"},
        {U'\u0663', true, "an Arabic-Indic digit (Nd)"},
        {U'\u093F', true, "a Devanagari vowel sign (Mc, Alphabetic)"},
        {U'\u2160', true, "Roman numeral one (Nl)"},
        {U'\u00B2', true, "superscript two (No)"},
        {U'\u2460', true, "circled digit one (No)"},
        {U'-', false, "hyphen-minus"},
        {U'_', false, "low line"},
        {U' ', false, "space"},
        {U'\u00B7', false, "middle dot"},
        {U'\u0301', false, "a combining acute accent (Mn, not Alphabetic)"},
        {U'\U0001F600', false, "an emoji"},
        {0xD800, false, "a surrogate"},
        {0x110000, false, "beyond Unicode"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(shell::is_alphanumeric(test.c), test.expected) << test.what;
    }
}

}  // namespace
