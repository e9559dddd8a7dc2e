/*
 * Checks the script text that hands a JSON result to a page callback. The value is validated
 * first, then written either directly as a JavaScript literal or, for arrays and objects above
 * 10240 bytes, as a quoted string given to JSON.parse. Expected scripts are built here from the
 * same prefix, id and argument, so each comparison covers the whole text.
 */
#include "shell/bridge/callback_script.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/bridge/json_text.hpp"

namespace shell::bridge {
namespace {

constexpr std::string_view prefix = "window.__SHELL_INTERNALS__.runCallback(";

// A JSON array of exactly `size` bytes (size >= 4): ["xxx...x"].
std::string array_of_size(std::size_t size) {
    // Brackets and quotes take four bytes. The subtraction is unsigned, so a smaller size would
    // wrap to a huge count.
    return "[\"" + std::string(size - 4, 'x') + "\"]";
}

std::string expected_literal(std::uint32_t id, std::string_view arg) {
    return std::string(prefix) + std::to_string(id) + ", " + std::string(arg) + ")";
}

TEST(CallbackScript, SmallValuesAndNonStructuresGoInAsLiterals) {
    const std::string big_string = "\"" + std::string(19998, 's') + "\"";
    ASSERT_EQ(big_string.size(), 20000U);
    // The array and the object with k are both exactly 10240 bytes (6 + 10232 + 2 for the object),
    // the largest that stay literals. The long string is no structure, and the last text starts
    // with a space instead of a bracket, so size does not matter for either.
    const std::vector<std::string> texts = {"null",
                                            "\"it's\"",
                                            "{}",
                                            array_of_size(10240),
                                            "{\"k\":\"" + std::string(10232, 'v') + "\"}",
                                            big_string,
                                            " " + array_of_size(20000)};
    for (const auto& json : texts) {
        auto script = callback_script(4294967295U, json);
        ASSERT_TRUE(script) << json.substr(0, 40);
        EXPECT_EQ(*script, expected_literal(4294967295U, json)) << json.substr(0, 40);
    }
}

TEST(CallbackScript, LargeArraysAndObjectsGoThroughJsonParse) {
    // One byte past the limit is enough to switch to JSON.parse.
    const std::string array = array_of_size(10241);
    auto script = callback_script(3, array);
    ASSERT_TRUE(script);
    EXPECT_EQ(*script, expected_literal(3, "JSON.parse('" + array + "')"));

    const std::string pad(10240, 'p');
    // The apostrophe, the backslashes and the raw line break between members would each end or
    // alter a single-quoted JavaScript string, so all three must come out escaped.
    const std::string object = R"({"q":"it's a \\ and a \"",)"
                               "\n"
                               R"("pad":")" +
                               pad + R"("})";
    script = callback_script(9, object);
    ASSERT_TRUE(script);
    EXPECT_EQ(*script,
              expected_literal(
                  9, R"(JSON.parse('{"q":"it\'s a \\\\ and a \\"",\n"pad":")" + pad + R"("}'))"));
}

TEST(CallbackScript, RefusesInvalidJson) {
    // Some of these, such as 'x', [1,] and undefined, are valid JavaScript, so a script holding
    // them would run; they must still fail as JSON.
    for (std::string_view json :
         {"", "{", "nul", "[1,]", "'x'", "1 2", "{\"a\":1}}", "\"\xFF\"", "undefined"}) {
        auto script = callback_script(1, json);
        ASSERT_FALSE(script) << json;
        EXPECT_THAT(script.error().message, ::testing::StartsWith("[json.exception.parse_error"));
    }
}

TEST(CallbackScript, RefusesJsonFollowedByANulByte) {
    // The JSON parser stops at a NUL byte between tokens; what follows must not be ignored.
    for (std::string_view json : {std::string_view("1\0", 2), std::string_view("[1]\0[2]", 7),
                                  std::string_view("{} \0", 4)}) {
        auto script = callback_script(1, json);
        ASSERT_FALSE(script);
        EXPECT_THAT(script.error().message, ::testing::HasSubstr("NUL byte"));
    }
}

TEST(CallbackScript, DeepButValidJsonIsAccepted) {
    // 200000 bytes in 100000 levels: a check that recursed once per level could run out of stack
    // here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    auto script = callback_script(1, deep);
    ASSERT_TRUE(script);
    EXPECT_EQ(*script, expected_literal(1, "JSON.parse('" + deep + "')"));
}

TEST(CallbackScript, ParseExpressionSizeCountsEveryEscape) {
    // The second text has 7 bytes, of which two backslashes and an apostrophe each gain one; with
    // the 14 bytes of JSON.parse('') that makes 24.
    for (std::string_view json : {"[]", R"(["\\'"])", "[\n1\r]", "{\"a'\":\"''\"}"}) {
        EXPECT_EQ(json_parse_expression_size(json), json_parse_expression(json).size()) << json;
    }
}

}  // namespace
}  // namespace shell::bridge
