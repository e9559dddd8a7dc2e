/*
 * Checks that an invoke key is 16 bytes written as 20 Z85 characters. The default call is tested
 * for its form and for giving two different keys, while the other tests pass in their own byte
 * source, one with known bytes and one that fails.
 */
#include "shell/base/invoke_key.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "shell/base/z85.hpp"

namespace {

TEST(InvokeKey, IsTwentyZ85CharactersAndNewEachTime) {
    auto first = shell::make_invoke_key();
    auto second = shell::make_invoke_key();
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    for (const std::string& key : {*first, *second}) {
        EXPECT_EQ(key.size(), 20u) << key;
        EXPECT_EQ(key.find_first_not_of(shell::z85_alphabet), std::string::npos) << key;
        auto bytes = shell::z85_decode(key);
        ASSERT_TRUE(bytes.has_value()) << key;
        EXPECT_EQ(bytes->size(), 16u);
    }
    EXPECT_NE(*first, *second);
}

TEST(InvokeKey, EncodesSixteenBytesOfTheSource) {
    auto counting = [](std::span<std::uint8_t> out) -> shell::Result<void> {
        EXPECT_EQ(out.size(), 16u);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<std::uint8_t>(i);
        }
        return {};
    };
    auto key = shell::make_invoke_key(counting);
    ASSERT_TRUE(key.has_value());
    // Bytes 0 to 3 form the big-endian number 0x00010203 = 66051 = 9 * 7225 + 12 * 85 + 6. The
    // base-85 digits 0, 0, 9, 12, 6 are written "009c6".
    EXPECT_EQ(*key, "009c61o!#m2NH?C3>iWS");
}

TEST(InvokeKey, FailsWhenTheSourceFails) {
    auto failing = [](std::span<std::uint8_t>) -> shell::Result<void> {
        return shell::fail("getrandom failed: Function not implemented", ENOSYS);
    };
    auto key = shell::make_invoke_key(failing);
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error().code, ENOSYS);
    EXPECT_NE(key.error().message.find("getrandom failed: Function not implemented"),
              std::string::npos);
}

}  // namespace
