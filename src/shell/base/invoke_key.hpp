#pragma once

// The invoke key: a per-run secret that every page-bridge call must present.

#include <string>

#include "shell/base/entropy.hpp"
#include "shell/base/error.hpp"

namespace shell {

// 16 bytes from the entropy source in Z85: 20 characters.
Result<std::string> make_invoke_key();
Result<std::string> make_invoke_key(const ByteSource& source);

}  // namespace shell
