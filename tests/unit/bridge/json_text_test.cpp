// The quick JSON check that spares large channel bodies the parser: it may pass a text only
// when the parser passes it too, and it passes the common shapes.
#include "shell/bridge/json_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::bridge {
namespace {

// What the parser alone says, as check_json said before the quick check.
bool parser_accepts(std::string_view text) {
    return nlohmann::ordered_json::accept(text.begin(), text.end()) &&
           text.find('\0') == std::string_view::npos;
}

TEST(QuickJsonCheck, PassesCommonShapesAndLeavesTheRestToTheParser) {
    struct Case {
        std::string text;
        bool quick;  // what the quick check answers
    };
    const std::vector<Case> cases = {
        {"0", true},
        {"-0.5", true},
        {" \t\r\n[1, -2, 3.25, true, false, null] ", true},
        {R"({"a":{"b":[{}, [], ""]},"c":"\"\\\/\b\f\n\r\t"})", true},
        {R"("\u00e9\u0000")", true},
        {"\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"", true},  // é € 😀 and DEL
        {'"' + std::string(1 << 20, 'j') + '"', true},
        {std::string(2000, '[') + std::string(2000, ']'), true},  // deep, without recursion
        // Valid, but rare or subtle: the parser decides.
        {"1e5", false},
        {"-1.5E+3", false},
        {std::string(301, '9'), false},
        {R"("\ud83d\ude00")", false},
        {"\xef\xbb\xbf{}", false},
        // Invalid.
        {"", false},
        {" ", false},
        {"01", false},
        {"1.", false},
        {".5", false},
        {"-", false},
        {"+1", false},
        {"[1,]", false},
        {"[1 2]", false},
        {"{\"a\" 1}", false},
        {"{\"a\":1,}", false},
        {"{1:1}", false},
        {"[", false},
        {"]", false},
        {"{\"a\":1]", false},
        {"tru", false},
        {"nul", false},
        {"truex", false},
        {"1 2", false},
        {"\"a", false},
        {"\"\t\"", false},
        {R"("\x")", false},
        {R"("\u12")", false},
        {R"("\ud800")", false},
        {std::string("1\0", 2), false},
        {std::string("\"\0\"", 3), false},
        {"\"\xc0\xaf\"", false},          // overlong
        {"\"\xed\xa0\x80\"", false},      // an encoded surrogate
        {"\"\xf4\x90\x80\x80\"", false},  // past U+10FFFF
        {"\"\xe2\x82\"", false},          // cut short
        {"\"\x80\"", false},
        {"\"\xff\"", false},
    };
    for (const auto& c : cases) {
        const auto shown = c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text;
        EXPECT_EQ(plainly_valid_json(c.text), c.quick) << shown;
        // check_json's verdict is the parser's either way.
        EXPECT_EQ(static_cast<bool>(check_json(c.text)), parser_accepts(c.text)) << shown;
    }
}

// Every prefix of texts that mix the shapes: cutting a valid text anywhere gives texts that
// the quick check must judge as the parser does whenever it passes them.
TEST(QuickJsonCheck, NeverPassesWhatTheParserRefuses) {
    const std::vector<std::string> texts = {
        R"({"message": "h\u00e9llo \"w\"", "index": [0, -1.25, true, null, {}], "x": {"y": []}})",
        "[\"\xe2\x82\xac\xf0\x9f\x98\x80\", 10, 0.5, false]",
    };
    for (const auto& text : texts) {
        for (std::size_t length = 0; length <= text.size(); ++length) {
            for (const std::string& variant :
                 {text.substr(0, length), text.substr(0, length) + "]",
                  text.substr(0, length) + "}", text.substr(0, length) + "\""}) {
                if (plainly_valid_json(variant)) {
                    EXPECT_TRUE(parser_accepts(variant)) << variant;
                }
            }
        }
    }
}

// Plain texts take a shorter way than the serializer; the text must be the same either way.
TEST(DumpJson, WritesWhatTheSerializerWrites) {
    const std::vector<nlohmann::ordered_json> values = {
        "", "1.0.0", "calls/7", " ~!#$%&'()*+,-./:;<=>?@[]^_`{|}", "a\"b", "back\\slash",
        "tab\there", std::string("nul\0byte", 8), "\x7f", "h\xc3\xa9llo", "bad \xff byte",
        nullptr, 12, -0.5, true, nlohmann::ordered_json::array({"x", 1}), nlohmann::ordered_json{{"k", "v"}},
    };
    for (const auto& value : values) {
        EXPECT_EQ(dump_json(value),
                  value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
            << value.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
    }
}

}  // namespace
}  // namespace shell::bridge
