/*
 * Checks the random source both against the real system and with substitutes passed as a second
 * argument. The substitutes for `fill_random` mimic a system call that returns a byte count or
 * sets `errno`, which makes interruptions, short reads and failures repeatable. `random_u64` takes
 * a substitute one level higher, a function that fills a whole span or returns an error.
 */
#include "shell/base/entropy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

using shell::fill_random;
using shell::random_u64;

TEST(Entropy, FillsTheWholeBufferFromTheSystem) {
    std::array<std::uint8_t, 64> first{};
    std::array<std::uint8_t, 64> second{};
    ASSERT_TRUE(fill_random(first).has_value());
    ASSERT_TRUE(fill_random(second).has_value());
    // 512 random bits: equal buffers or an untouched all-zero tail would mean a fault.
    EXPECT_NE(first, second);
    // The last 16 bytes would all be zero by chance once in 2^128 runs, so this catches a fill
    // that stops early.
    EXPECT_FALSE(std::all_of(first.end() - 16, first.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(Entropy, RetriesInterruptedCallsAndShortReadsUntilFull) {
    std::vector<std::size_t> requests;
    int interruptions = 2;
    std::uint8_t next = 1;
    auto call = [&](void* buffer, std::size_t length, unsigned int flags) -> ssize_t {
        EXPECT_EQ(flags, 0u);  // blocking: waits for the pool rather than failing early
        requests.push_back(length);
        if (interruptions > 0) {
            --interruptions;
            errno = EINTR;
            return -1;
        }
        // Gives at most 3 bytes a call, which forces several reads for an 8-byte buffer.
        const std::size_t given = std::min<std::size_t>(length, 3);
        auto* out = static_cast<std::uint8_t*>(buffer);
        for (std::size_t i = 0; i < given; ++i) {
            out[i] = next++;
        }
        return static_cast<ssize_t>(given);
    };
    std::array<std::uint8_t, 8> buffer{};
    ASSERT_TRUE(fill_random(buffer, call).has_value());
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Two interrupted calls leave the request at 8; then reads of 3, 3 and 2 bytes shrink it from
    // 8 to 5 to 2. The running values in the buffer show that each read continues where the last
    // one ended.
    EXPECT_EQ(requests, (std::vector<std::size_t>{8, 8, 8, 5, 2}));
}

TEST(Entropy, ReportsFailuresOfTheSourceAsErrors) {
    struct Case {
        const char* name;
        ssize_t result;
        int error;
        int expected_code;
        const char* message_part;
    };
    // With -1 the error code is the `errno` value; with an impossible count it is 0, as the system
    // reported no error. A count of 0 must fail because retrying might never end, and 5 for a
    // request of 4 can't be a valid length.
    const Case cases[] = {
        {"system error", -1, ENOSYS, ENOSYS, "getrandom failed: "},
        {"fault", -1, EFAULT, EFAULT, "getrandom failed: "},
        {"no progress", 0, 0, 0, "returned 0 bytes for a request of 4"},
        {"more than asked", 5, 0, 0, "returned 5 bytes for a request of 4"},
    };
    for (const Case& c : cases) {
        int calls = 0;
        auto call = [&](void*, std::size_t, unsigned int) -> ssize_t {
            ++calls;
            errno = c.error;
            return c.result;
        };
        std::array<std::uint8_t, 4> buffer{};
        auto filled = fill_random(buffer, call);
        ASSERT_FALSE(filled.has_value()) << c.name;
        EXPECT_EQ(filled.error().code, c.expected_code) << c.name;
        EXPECT_NE(filled.error().message.find(c.message_part), std::string::npos)
            << c.name << ": " << filled.error().message;
        // Only interruptions are retried, so each of these cases ends after one call.
        EXPECT_EQ(calls, 1) << c.name;
    }
    // The system's text for the error follows the prefix.
    auto call = [](void*, std::size_t, unsigned int) -> ssize_t {
        errno = ENOSYS;
        return -1;
    };
    std::array<std::uint8_t, 4> buffer{};
    EXPECT_EQ(fill_random(buffer, call).error().message,
              std::string("getrandom failed: ") + std::strerror(ENOSYS));
}

// The substitute would fail if it were called, so success and the zero count both show that it was
// skipped.
TEST(Entropy, EmptyBufferNeedsNoCall) {
    int calls = 0;
    auto call = [&](void*, std::size_t, unsigned int) -> ssize_t {
        ++calls;
        return -1;
    };
    EXPECT_TRUE(fill_random(std::span<std::uint8_t>{}, call).has_value());
    EXPECT_EQ(calls, 0);
}

TEST(Entropy, RandomU64ReadsEightBytesInMachineOrder) {
    auto counting = [](std::span<std::uint8_t> out) -> shell::Result<void> {
        EXPECT_EQ(out.size(), 8u);
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = static_cast<std::uint8_t>(i + 1);
        }
        return {};
    };
    auto value = random_u64(counting);
    ASSERT_TRUE(value.has_value());
    // The bytes 1 to 8 lie in memory in that order. A little-endian machine takes the first as the
    // lowest byte, so 08 leads the number; a big-endian one puts 01 first.
    if constexpr (std::endian::native == std::endian::little) {
        EXPECT_EQ(*value, 0x0807060504030201u);
    } else {
        EXPECT_EQ(*value, 0x0102030405060708u);
    }
}

// Message and code must both arrive unchanged, with no prefix added.
TEST(Entropy, RandomU64PassesOnTheSourcesError) {
    auto failing = [](std::span<std::uint8_t>) -> shell::Result<void> {
        return shell::fail("no entropy", EIO);
    };
    auto value = random_u64(failing);
    ASSERT_FALSE(value.has_value());
    EXPECT_EQ(value.error().message, "no entropy");
    EXPECT_EQ(value.error().code, EIO);
}

TEST(Entropy, RandomU64FromTheSystemVaries) {
    auto first = random_u64();
    auto second = random_u64();
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    // Two independent 64-bit values are equal by chance once in 2^64 runs.
    EXPECT_NE(*first, *second);
}

}  // namespace
