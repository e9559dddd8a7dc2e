#pragma once

// The operating system's entropy source, getrandom(2).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "shell/base/error.hpp"

namespace shell {

// Fills the whole buffer with random bytes or fails. Code that needs randomness takes one of
// these, so that a test can hand in a failing or fixed source instead of the real one.
using ByteSource = std::function<Result<void>(std::span<std::uint8_t>)>;

// getrandom(2)'s own shape: the number of bytes read, or -1 with errno set.
using GetRandomCall = std::function<ssize_t(void* buffer, std::size_t length, unsigned int flags)>;

// Reads from getrandom(2), blocking until the kernel's pool is ready; retries interrupted
// calls and short reads. The error carries errno as its code.
Result<void> fill_random(std::span<std::uint8_t> out);

// The same loop over a given call in place of the system call.
Result<void> fill_random(std::span<std::uint8_t> out, const GetRandomCall& call);

// 8 random bytes read as an unsigned 64-bit number in the machine's byte order.
Result<std::uint64_t> random_u64();
Result<std::uint64_t> random_u64(const ByteSource& source);

}  // namespace shell
