#pragma once

#include <expected>
#include <string>
#include <utility>

namespace shell {

// The one error type that crosses module boundaries: a message and, where useful, a code.
struct Error {
    std::string message;
    int code = 0;

    Error() = default;
    explicit Error(std::string text, int error_code = 0)
        : message(std::move(text)), code(error_code) {}
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message, int code = 0) {
    return std::unexpected(Error(std::move(message), code));
}

}  // namespace shell
