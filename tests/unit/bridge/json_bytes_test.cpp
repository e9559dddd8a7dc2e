#include "shell/bridge/json_bytes.hpp"

#include <gtest/gtest.h>

#include <string>

#include "shell/bridge/json_text.hpp"

namespace shell::bridge {
namespace {

std::string bytes_text(std::size_t count, std::string_view extra = "") {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(i % 256);
    return text + std::string(extra) + "]";
}

// Reading with bytes kept gives what parse_json gives, with long byte arrays as binary; the
// value written back is the same text either way.
TEST(JsonBytes, ReadsAsParseJsonDoesKeepingLongByteArraysAsBytes) {
    struct Case {
        std::string text;
        std::size_t binaries;  // binary values in the result
    };
    const Case cases[] = {
        {bytes_text(kByteArrayMinimum), 1},
        {bytes_text(kByteArrayMinimum - 1), 0},
        {bytes_text(kByteArrayMinimum, ",256"), 0},      // a number that is not a byte
        {bytes_text(kByteArrayMinimum, ",-1"), 0},
        {bytes_text(kByteArrayMinimum, ",1.0"), 0},
        {bytes_text(kByteArrayMinimum, ",\"x\""), 0},
        {bytes_text(kByteArrayMinimum, ",[1]"), 0},
        {"{\"rgba\":" + bytes_text(3000) + ",\"width\":1,\"b\":[" + bytes_text(kByteArrayMinimum) +
             "," + bytes_text(2) + "]}",
         2},
        // Brackets inside strings, escaped quotes and nesting: each long array is found in
        // its place.
        {"{\"s\":\"[[\\\"[\",\"a\":" + bytes_text(1500) + ",\"b\":[[3]," + bytes_text(1100) +
             "],\"c\":[\"[\"]}",
         2},
        {"[]", 0},
        {"{\"a\":{},\"a\":1}", 0},  // the last of repeated members wins, as in parse_json
        {"  [1,2,3]  ", 0},
    };
    for (const auto& c : cases) {
        auto kept = parse_json_keeping_bytes(c.text);
        auto plain = parse_json(c.text);
        ASSERT_TRUE(kept) << c.text.substr(0, 80) << ": " << kept.error().message;
        ASSERT_TRUE(plain);
        std::size_t binaries = 0;
        const auto count = [&](const auto& self, const nlohmann::ordered_json& v) -> void {
            if (v.is_binary()) ++binaries;
            if (v.is_structured())
                for (const auto& e : v) self(self, e);
        };
        count(count, *kept);
        EXPECT_EQ(binaries, c.binaries) << c.text.substr(0, 80);
        EXPECT_EQ(dump_json(*kept), dump_json(*plain)) << c.text.substr(0, 80);
    }
}

TEST(JsonBytes, FailsAsParseJsonFails) {
    const std::string deep = std::string(max_json_nesting + 1, '[') + std::string(max_json_nesting + 1, ']');
    const std::string cases[] = {
        "", "[1,2", bytes_text(kByteArrayMinimum).substr(1), "{\"a\":}", "[1]x",
        std::string("[1]\0", 4), deep, deep + "x", bytes_text(2000, ",]"),
        "{\"a\":" + bytes_text(kByteArrayMinimum) + ",}",  // the message names the whole text's place
        "[" + bytes_text(kByteArrayMinimum) + ",\"x]",
    };
    for (const auto& text : cases) {
        auto kept = parse_json_keeping_bytes(text);
        auto plain = parse_json(text);
        ASSERT_FALSE(plain) << text.substr(0, 60);
        ASSERT_FALSE(kept) << text.substr(0, 60);
        EXPECT_EQ(kept.error().message, plain.error().message) << text.substr(0, 60);
    }
}

TEST(JsonBytes, BytesAreWrittenAsArraysOfNumbers) {
    const nlohmann::ordered_json value = {{"a", nlohmann::ordered_json::binary({0, 9, 10, 255})},
                                  {"b", {nlohmann::ordered_json::binary({}), "\xff"}}};
    EXPECT_EQ(dump_json(value), "{\"a\":[0,9,10,255],\"b\":[[],\"\xef\xbf\xbd\"]}");
    EXPECT_EQ(dump_json(nlohmann::ordered_json::binary({1, 2})), "[1,2]");
}

}  // namespace
}  // namespace shell::bridge
