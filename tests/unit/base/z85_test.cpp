/*
 * Checks the Z85 coding, which turns four bytes into five characters and back, from four sides:
 * known vectors, the alphabet, malformed input and random data. Both functions return a result
 * that holds either the value or an error with a message, so the tests assert success or failure
 * before reading it. The vectors pin the exact text, while the random round trips cover more
 * lengths and byte values.
 */
#include "shell/base/z85.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using shell::z85_decode;
using shell::z85_encode;

// From tests/data/z85/VECTORS.md: the RFC's own case first, then the computed ones.
struct Vector {
    std::vector<std::uint8_t> bytes;
    std::string text;
};

// The table is built on the first call and shared afterwards. It includes the empty input, which
// is valid and encodes to empty text, and the largest group, FF FF FF FF.
const std::vector<Vector>& vectors() {
    static const std::vector<Vector> all{
        {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
        {{}, ""},
        {{0x00, 0x00, 0x00, 0x00}, "00000"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
        {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
          0x0F},
         "009c61o!#m2NH?C3>iWS"},
    };
    return all;
}

TEST(Z85, EncodesAndDecodesTheVectorsInBothDirections) {
    for (const Vector& v : vectors()) {
        auto text = z85_encode(v.bytes);
        ASSERT_TRUE(text.has_value()) << v.text;
        EXPECT_EQ(*text, v.text);
        // Decoding starts from the listed text and not from the encoder's output, so matching
        // mistakes in the two directions cannot cancel out.
        auto bytes = z85_decode(v.text);
        ASSERT_TRUE(bytes.has_value()) << v.text << ": " << bytes.error().message;
        EXPECT_EQ(*bytes, v.bytes) << v.text;
    }
}

TEST(Z85, AlphabetHas85DistinctCharactersWithoutQuotesOrBackslash) {
    const std::string_view alphabet = shell::z85_alphabet;
    ASSERT_EQ(alphabet.size(), 85u);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        // find() returns the first position of a character, so it equals i just when the character
        // has not occurred earlier.
        EXPECT_EQ(alphabet.find(alphabet[i]), i) << "repeated " << alphabet[i];
        EXPECT_EQ(std::string_view("\"'\\").find(alphabet[i]), std::string_view::npos);
    }
}

TEST(Z85, EncodingRejectsLengthsThatAreNotAMultipleOfFour) {
    // Zero is left out because it is a multiple of four and is accepted.
    for (std::size_t length : {1u, 2u, 3u, 5u, 7u, 17u}) {
        const std::vector<std::uint8_t> bytes(length, 0x41);
        auto text = z85_encode(bytes);
        ASSERT_FALSE(text.has_value()) << length;
        EXPECT_NE(text.error().message.find("multiple of 4"), std::string::npos);
    }
}

TEST(Z85, DecodingRejectsMalformedText) {
    struct Case {
        std::string text;
        const char* why;
    };
    // Offsets count characters of the text from 0, also for groups: in "00000#0000" the first
    // group is fine and the second starts at 5. "%nSc0" stands for 0xFFFFFFFF, so raising its last
    // digit by one already overflows. The literal with the NUL is split because "\000" would be
    // read as a single octal escape.
    const Case cases[] = {
        {"Hell", "multiple of 5"},
        {"HelloWorl", "multiple of 5"},
        {"Hello\"orld", "invalid Z85 character at offset 5"},
        {"Hel o", "invalid Z85 character at offset 3"},
        {"~0000", "invalid Z85 character at offset 0"},
        {"0000\\", "invalid Z85 character at offset 4"},
        {std::string("00\0"
                     "00",
                     5),
         "invalid Z85 character at offset 2"},
        {"0000\xC3", "invalid Z85 character at offset 4"},
        // Values 2^32, 2^32 + 84 and 85^4 * 84: above 0xFFFFFFFF.
        {"%nSc1", "group at offset 0 does not fit in 32 bits"},
        {"%nSd0", "group at offset 0 does not fit in 32 bits"},
        {"00000#0000", "group at offset 5 does not fit in 32 bits"},
        {"#####", "does not fit in 32 bits"},
    };
    for (const Case& c : cases) {
        auto bytes = z85_decode(c.text);
        ASSERT_FALSE(bytes.has_value()) << c.text;
        EXPECT_NE(bytes.error().message.find(c.why), std::string::npos)
            << c.text << ": " << bytes.error().message;
    }
}

TEST(Z85, RandomDataRoundTrips) {
    std::mt19937 generator(85);
    // Draws int values because the distribution is not defined for 8-bit types.
    std::uniform_int_distribution<int> byte(0, 255);
    // Runs from 0 to 63 groups, so from empty input to 252 bytes, with lengths the encoder
    // accepts.
    for (std::size_t groups = 0; groups < 64; ++groups) {
        std::vector<std::uint8_t> bytes(groups * 4);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(byte(generator));
        }
        auto text = z85_encode(bytes);
        ASSERT_TRUE(text.has_value());
        ASSERT_EQ(text->size(), groups * 5);
        EXPECT_EQ(text->find_first_not_of(shell::z85_alphabet), std::string::npos);
        auto back = z85_decode(*text);
        ASSERT_TRUE(back.has_value()) << *text;
        EXPECT_EQ(*back, bytes);
    }
}

}  // namespace
